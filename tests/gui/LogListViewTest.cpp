// The log viewer's list over a model of a million rows: it asks only for the rows it draws, and moves its
// one selected row with the keys and the mouse.

#include <gtest/gtest.h>

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <set>

#include "ui/LogListView.h"

namespace fw {
namespace {

// Checks what the log list paints and how it moves, over a model that claims a million rows and
// notes in a mutable set each row that data() is asked for. One test paints the view and looks at
// the lowest and highest row noted; the other sends keys and a click and compares the selected row
// and the top row.
class CountingModel : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex& = {}) const override { return 1'000'000; }
  int columnCount(const QModelIndex& = {}) const override { return 7; }
  QVariant data(const QModelIndex& index, int role) const override {
    asked.insert(index.row());
    return role == Qt::DisplayRole ? QVariant(QString::number(index.row())) : QVariant();
  }
  mutable std::set<int> asked;
};

TEST(LogListView, AsksOnlyForTheRowsItDraws) {
  CountingModel model;
  LogListView view(&model);
  view.resize(600, 400);
  view.show();
  // Integer division counts whole rows only. A partly visible row may follow them, which is why
  // row inSight itself may still be asked for.
  const int inSight = view.viewport()->height() / view.RowHeight();
  view.grab();
  ASSERT_FALSE(model.asked.empty());
  EXPECT_EQ(*model.asked.begin(), 0);
  EXPECT_LE(*model.asked.rbegin(), inSight);

  // Without this the rows of the first painting would stay in the set and its lowest entry would
  // still be 0.
  model.asked.clear();
  view.verticalScrollBar()->setValue(700'000);
  view.grab();
  EXPECT_EQ(*model.asked.begin(), 700'000);
  EXPECT_LE(*model.asked.rbegin(), 700'000 + inSight);
  EXPECT_EQ(view.verticalScrollBar()->maximum(), 1'000'000 - inSight);
  EXPECT_EQ(view.horizontalHeader()->count(), 7);
}

TEST(LogListView, KeysAndClicksMoveTheSelectedRow) {
  CountingModel model;
  LogListView view(&model);
  view.resize(600, 400);
  view.show();
  const int inSight = view.viewport()->height() / view.RowHeight();
  EXPECT_EQ(view.CurrentRow(), -1);
  QTest::keyClick(&view, Qt::Key_Down);
  EXPECT_EQ(view.CurrentRow(), 0);
  QTest::keyClick(&view, Qt::Key_PageDown);
  // Rows 0 to inSight - 1 fit whole from the top, so selecting row inSight scrolls the list by
  // exactly one.
  EXPECT_EQ(view.CurrentRow(), inSight);
  EXPECT_EQ(view.TopRow(), 1) << "the selected row is kept in sight";
  QTest::keyClick(&view, Qt::Key_End);
  EXPECT_EQ(view.CurrentRow(), 999'999);
  EXPECT_EQ(view.TopRow(), 1'000'000 - inSight);
  QTest::keyClick(&view, Qt::Key_Home);
  EXPECT_EQ(view.CurrentRow(), 0);
  // Home has brought row 0 to the top, so two pixels below two row heights lies inside row 2.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(20, 2 * view.RowHeight() + 2));
  EXPECT_EQ(view.CurrentRow(), 2);
}

}  // namespace
}  // namespace fw
