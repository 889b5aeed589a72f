#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "ui/Notice.h"

namespace fw {
namespace {

TEST(Notice, ShowsAModalWarningAndReturnsAtOnceThenGoesWhenAcknowledged) {
  QWidget parent;
  parent.show();
  const QPointer<QMessageBox> box = ShowNotice(&parent, "Frostwarden", "Out of range");
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->isVisible());
  EXPECT_TRUE(box->isModal());
  EXPECT_EQ(box->text(), "Out of range");
  EXPECT_EQ(box->icon(), QMessageBox::Warning);
  box->button(QMessageBox::Ok)->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }));
}

}  // namespace
}  // namespace fw
