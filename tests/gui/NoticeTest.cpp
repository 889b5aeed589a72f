/*
 * Checks that the message boxes appear without blocking their caller and are deleted once
 * answered. A QPointer follows each box and turns null on its deletion. The tests therefore wait
 * with qWaitFor, which keeps processing events, because the deletion need not have happened by the
 * time the click or key press returns.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <utility>
#include <vector>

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

TEST(Notice, AQuestionReturnsAtOnceAndAnswersOnceWithTheButtonChosen) {
  QWidget parent;
  parent.show();
  for (const auto& [button, key] :
       {std::pair{QMessageBox::Ok, Qt::Key_Return}, {QMessageBox::Cancel, Qt::Key_Escape}}) {
    std::vector<QMessageBox::StandardButton> answers;
    const QPointer<QMessageBox> box =
        ShowQuestion(&parent, "Frostwarden", "Retry?", QMessageBox::Ok | QMessageBox::Cancel,
                     [&](QMessageBox::StandardButton answer) { answers.push_back(answer); });
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->isModal());
    EXPECT_TRUE(answers.empty());
    QTest::keyClick(box, key);
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }));
    // Comparing the whole vector catches a repeated answer as well as a wrong one: after Return it
    // must hold exactly one Ok.
    EXPECT_EQ(answers, std::vector{button});
  }
}

}  // namespace
}  // namespace fw
