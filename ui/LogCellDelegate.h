#pragma once
// Draws the log viewer's cells: one picture and one line of text, clipped, without the style's layout of
// every cell, so that a page of the list draws within a frame.

#include <QStyledItemDelegate>

namespace fw {

class LogCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace fw
