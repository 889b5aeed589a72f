#include "app/SensorTable.h"

#include <algorithm>

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace fw {
namespace {

constexpr int kBarHeight = 10, kBarInset = 5;

// Paints the pictures and the colour bar that the model decides on.
class DrawnCellDelegate : public QStyledItemDelegate {
 public:
  DrawnCellDelegate(const SensorTableModel& model, QObject* parent)
      : QStyledItemDelegate(parent), model_(model) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    const auto column = static_cast<SensorTableModel::Column>(index.column());
    const QRect cell = option.rect;
    painter->save();
    for (const PlacedPicture& picture : model_.CellPictures(index.row(), column))
      DrawPicture(*painter, picture.list, picture.number, cell.topLeft() + QPoint(picture.x, 1));
    if (column == SensorTableModel::colChart)
      if (const auto bar = model_.CellChartBar(index.row())) {
        const QRect frame(cell.left() + kBarInset, cell.top() + (cell.height() - kBarHeight) / 2,
                          cell.width() - 2 * kBarInset, kBarHeight);
        painter->setPen(bar->frame);
        painter->setBrush(bar->fill);
        painter->drawRect(frame.adjusted(0, 0, -1, -1));
      }
    painter->restore();
  }

 private:
  const SensorTableModel& model_;
};

}  // namespace

QString ScrollHintText(const SensorTableModel& model, int firstRow, int lastRow) {
  const int rows = model.rowCount();
  if (rows == 0 || firstRow < 0) return {};
  if (lastRow < 0 || lastRow >= rows) lastRow = rows - 1;
  return QString::fromStdString(model.Sensor(firstRow)->name) + " - " +
         QString::fromStdString(model.Sensor(lastRow)->name);
}

SensorTable::SensorTable(SensorTableModel* model, QWidget* parent) : QTableView(parent), model_(model) {
  setObjectName("ObjLst1");
  setModel(model);
  setItemDelegate(new DrawnCellDelegate(*model, this));
  setSelectionBehavior(SelectRows);
  setShowGrid(true);
  setEditTriggers(NoEditTriggers);
  setWordWrap(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  horizontalHeader()->setDefaultSectionSize(kColumnWidth);
  horizontalHeader()->setHighlightSections(false);
  for (auto column : {SensorTableModel::colState, SensorTableModel::colOptions, SensorTableModel::colChart})
    horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &SensorTable::ShowScrollHint);
}

std::array<int, SensorTableModel::kColumns> SensorTable::ColumnWidths() const {
  std::array<int, SensorTableModel::kColumns> widths{};
  for (int column = 0; column < SensorTableModel::kColumns; ++column)
    widths[static_cast<size_t>(column)] = columnWidth(column);
  return widths;
}

void SensorTable::SetColumnWidths(const std::array<int, SensorTableModel::kColumns>& widths) {
  for (int column = 0; column < SensorTableModel::kColumns; ++column) {
    int width = widths[static_cast<size_t>(column)];
    // The operator cannot widen these, and the stored widths were made for a smaller font: the whole title
    // stays readable.
    if (horizontalHeader()->sectionResizeMode(column) == QHeaderView::Fixed)
      width = std::max(width, horizontalHeader()->sectionSizeHint(column));
    setColumnWidth(column, width);
  }
}

void SensorTable::ApplyColours(const QColor& background, const QColor& header, const QColor& text,
                               const QColor& headerText) {
  setStyleSheet(
      QStringLiteral("QTableView { background-color: %1; color: %2; }"
                     "QHeaderView::section { background-color: %3; color: %4; padding: 2px;"
                     " border: none; border-right: 1px solid #a0a0a0; border-bottom: 1px solid #a0a0a0; }")
          .arg(background.name(), text.name(), header.name(), headerText.name()));
  TableStation station = model_->Station();
  station.background = background;
  model_->SetStation(station);
}

void SensorTable::ShowScrollHint() {
  const int first = rowAt(0), last = rowAt(viewport()->height() - 1);
  const QString hint = ScrollHintText(*model_, first, last);
  if (hint.isEmpty()) return;
  const QScrollBar* bar = verticalScrollBar();
  QToolTip::showText(bar->mapToGlobal(QPoint(0, bar->height() / 2)) - QPoint(8, 0), hint, this);
}

}  // namespace fw
