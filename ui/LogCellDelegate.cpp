/*
 * Paints one cell straight from the model's decoration, alignment and display roles, in the order
 * highlight, picture, text.
 */
#include "ui/LogCellDelegate.h"

#include <QIcon>
#include <QPainter>

namespace fw {

namespace {

constexpr int kPicture = 16;
constexpr int kMargin = 3;

}  // namespace

void LogCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  const bool selected = option.state & QStyle::State_Selected;
  if (selected) painter->fillRect(option.rect, option.palette.highlight());
  // Text and picture keep 3 pixels from the sides; the highlight has already filled the whole
  // cell.
  QRect area = option.rect.adjusted(kMargin, 0, -kMargin, 0);
  const QVariant picture = index.data(Qt::DecorationRole);
  if (picture.isValid()) {
    const QPixmap pixmap = picture.value<QIcon>().pixmap(kPicture, kPicture);
    // Centred vertically: in a 20-pixel row the picture starts 2 pixels down.
    painter->drawPixmap(area.left(), area.top() + (area.height() - kPicture) / 2, pixmap);
    area.setLeft(area.left() + kPicture + kMargin);
  }
  const int alignment = index.data(Qt::TextAlignmentRole).toInt();
  // The painter is shared by all cells of a repaint, so clip and pen must be undone.
  painter->save();
  painter->setClipRect(area);
  painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
  painter->drawText(area, alignment | Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
  painter->restore();
}

}  // namespace fw
