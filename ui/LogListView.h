#pragma once
// The log viewer's list: draws only the rows in sight, asking the model for their cells, with a header of
// the columns, full-row selection of one row and grid lines. Unlike a table view it keeps nothing per row,
// so ten million rows cost no memory of their own.

#include <QAbstractScrollArea>

class QAbstractItemModel;
class QHeaderView;
class QStyledItemDelegate;

namespace fw {

class LogListView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit LogListView(QAbstractItemModel* model, QWidget* parent = nullptr);
  ~LogListView() override;

  QHeaderView* horizontalHeader() const { return header_; }
  int RowHeight() const { return rowHeight_; }
  int CurrentRow() const { return current_; }
  void SetCurrentRow(int row);
  // The first row in sight.
  int TopRow() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void UpdateGeometry();
  int RowsInSight() const;

  QAbstractItemModel* model_;
  QHeaderView* header_;
  QStyledItemDelegate* delegate_;
  int rowHeight_;
  int current_ = -1;
};

}  // namespace fw
