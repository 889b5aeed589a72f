/*
 * A scroll area that paints rows itself and counts its vertical scroll bar in rows, not pixels.
 * The header lies in a margin above the viewport, and its section positions decide where cells are
 * drawn. UpdateGeometry recomputes header position and scroll ranges after a resize, a header
 * change or a model reset. Mouse and keys go through SetCurrentRow, which clamps the row and
 * scrolls it into sight.
 */
#include "ui/LogListView.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "ui/LogCellDelegate.h"

namespace fw {

LogListView::LogListView(QAbstractItemModel* model, QWidget* parent)
    : QAbstractScrollArea(parent),
      model_(model),
      header_(new QHeaderView(Qt::Horizontal, this)),
      delegate_(new LogCellDelegate(this)),
      rowHeight_(fontMetrics().height() + 4) {
  header_->setModel(model_);
  header_->setSectionsClickable(true);
  header_->setHighlightSections(false);
  header_->setSortIndicatorShown(false);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Base);
  connect(header_, &QHeaderView::sectionResized, this, [this] { viewport()->update(); });
  connect(header_, &QHeaderView::geometriesChanged, this, &LogListView::UpdateGeometry);
  // A reset may bring other rows, so the selection is dropped and the list returns to the top.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    current_ = -1;
    verticalScrollBar()->setValue(0);
    UpdateGeometry();
    viewport()->update();
  });
  UpdateGeometry();
}

// Whole rows only, but at least one, so that paging still moves in a very low window.
int LogListView::RowsInSight() const {
  return std::max(1, viewport()->height() / rowHeight_);
}

int LogListView::TopRow() const {
  return verticalScrollBar()->value();
}

LogListView::~LogListView() {
  // QWidget's destructor hides the header, which then reports new geometries: this view is gone by then.
  disconnect(header_, nullptr, this, nullptr);
}

// The margin is set first because the header is placed by the viewport geometry that results from
// it.
void LogListView::UpdateGeometry() {
  const int headerHeight = header_->sizeHint().height();
  setViewportMargins(0, headerHeight, 0, 0);
  const QRect area = viewport()->geometry();
  header_->setGeometry(area.left(), area.top() - headerHeight, area.width(), headerHeight);
  const int rows = model_->rowCount();
  // With 100 rows and 10 in sight the range is 0 to 90, which puts the last row at the bottom.
  verticalScrollBar()->setRange(0, std::max(0, rows - RowsInSight()));
  verticalScrollBar()->setPageStep(RowsInSight());
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setRange(0, std::max(0, header_->length() - area.width()));
  horizontalScrollBar()->setPageStep(area.width());
}

void LogListView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateGeometry();
}

void LogListView::scrollContentsBy(int dx, int) {
  // The header has no scroll bar of its own and must be shifted to stay above its columns.
  if (dx != 0) header_->setOffset(horizontalScrollBar()->value());
  viewport()->update();
}

// Any row number may be passed: it is clamped to the list. With 10 rows in sight from row 0, going
// to row 10 makes row 1 the top, a scroll of just one row.
void LogListView::SetCurrentRow(int row) {
  const int rows = model_->rowCount();
  if (rows == 0) return;
  current_ = std::clamp(row, 0, rows - 1);
  if (current_ < TopRow())
    verticalScrollBar()->setValue(current_);
  else if (current_ >= TopRow() + RowsInSight())
    verticalScrollBar()->setValue(current_ - RowsInSight() + 1);
  viewport()->update();
}

void LogListView::mousePressEvent(QMouseEvent* event) {
  const int row = TopRow() + event->position().toPoint().y() / rowHeight_;
  // A click below the last row leaves the selection as it is.
  if (row < model_->rowCount()) SetCurrentRow(row);
}

// With no row selected current_ is -1, so Down selects row 0, and Up gives -2, which clamps to row
// 0 too.
void LogListView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
      return SetCurrentRow(current_ - 1);
    case Qt::Key_Down:
      return SetCurrentRow(current_ + 1);
    case Qt::Key_PageUp:
      return SetCurrentRow(current_ - RowsInSight());
    case Qt::Key_PageDown:
      return SetCurrentRow(current_ + RowsInSight());
    case Qt::Key_Home:
      return SetCurrentRow(0);
    case Qt::Key_End:
      return SetCurrentRow(model_->rowCount() - 1);
    default:
      QAbstractScrollArea::keyPressEvent(event);
  }
}

void LogListView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const int rows = model_->rowCount();
  const int top = TopRow();
  // One row more than fits whole, to fill the partly visible strip at the bottom.
  const int last = std::min(rows, top + RowsInSight() + 1);
  const QColor grid = palette().color(QPalette::Mid);
  QStyleOptionViewItem option;
  option.initFrom(this);
  for (int row = top; row < last; ++row) {
    const int y = (row - top) * rowHeight_;
    option.state = row == current_ ? QStyle::State_Selected | QStyle::State_Enabled : QStyle::State_Enabled;
    for (int column = 0; column < header_->count(); ++column) {
      option.rect =
          QRect(header_->sectionViewportPosition(column), y, header_->sectionSize(column), rowHeight_);
      // Columns scrolled out of sight are skipped before the model is asked for their data.
      if (option.rect.right() < 0 || option.rect.left() > viewport()->width()) continue;
      delegate_->paint(&painter, option, model_->index(row, column));
    }
    // Drawn after the row's cells, since the highlight would otherwise cover the line.
    painter.setPen(grid);
    painter.drawLine(0, y + rowHeight_ - 1, header_->length() - header_->offset(), y + rowHeight_ - 1);
  }
  painter.setPen(grid);
  const int bottom = (last - top) * rowHeight_ - 1;
  for (int column = 0; column < header_->count(); ++column) {
    const int x = header_->sectionViewportPosition(column) + header_->sectionSize(column) - 1;
    painter.drawLine(x, 0, x, bottom);
  }
}

}  // namespace fw
