#include "app/EventForm.h"

#include <QAction>
#include <QHeaderView>
#include <QMenuBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "station/MainFormTexts.h"
#include "station/Messages.h"
#include "ui/WindowTranslator.h"

namespace fw {

namespace {
constexpr int kDateWidth = 150, kEventWidth = 180;
}

JournalModel::JournalModel(const std::deque<EventEntry>& journal, QObject* parent)
    : QAbstractTableModel(parent), journal_(journal) {}

void JournalModel::SetRowCount(int rows) {
  beginResetModel();
  rows_ = rows;
  endResetModel();
}

void JournalModel::SetHeaders(const QStringList& headers) {
  headers_ = headers;
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int JournalModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int JournalModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 3;
}

QVariant JournalModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole) return {};
  const auto row = static_cast<size_t>(index.row());
  if (row >= journal_.size()) return {};
  const EventEntry& entry = journal_[row];
  const std::string& text = index.column() == 0   ? entry.Date
                            : index.column() == 1 ? entry.Event
                                                  : entry.Extra;
  return QString::fromStdString(text);
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= headers_.size()) return {};
  return headers_[section];
}

TEventForm::TEventForm(const StationTexts& texts, std::function<void()> clear, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      texts_(texts),
      clearJournal_(std::move(clear)),
      model_(journal_),
      list_(new QTableView(this)),
      clear_(new QAction(this)) {
  setObjectName("EventForm");
  list_->setObjectName("EventList");
  clear_->setObjectName("ClearItem");
  list_->setModel(&model_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(true);
  list_->setWordWrap(false);
  list_->verticalHeader()->hide();
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
  list_->horizontalHeader()->setStretchLastSection(true);
  // Wide enough for the longest month name of the journal's dates.
  const int dateWidth =
      list_->fontMetrics().horizontalAdvance(QStringLiteral("28-September-2026 23:59:59")) + 12;
  list_->setColumnWidth(0, std::max(kDateWidth, dateWidth));
  list_->setColumnWidth(1, kEventWidth);
  auto* menu = new QMenuBar(this);
  menu->addAction(clear_);
  connect(clear_, &QAction::triggered, this, &TEventForm::ClearItemClick);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(menu);
  layout->addWidget(list_);
  resize(640, 360);
  Translate();
}

void TEventForm::Translate() {
  TranslateWindow(*this, kEventFormTexts, texts_);
  QStringList headers;
  for (int column = 0; column < 3; ++column)
    headers << QString::fromStdString(texts_.Text(kEventFormTexts[2 + column]));
  model_.SetHeaders(headers);
}

void TEventForm::EventLogChange(const std::deque<EventEntry>& journal) {
  journal_ = journal;
  if (isVisible()) model_.SetRowCount(static_cast<int>(journal_.size()));
}

void TEventForm::ClearItemClick() {
  model_.SetRowCount(0);
  clearJournal_();
}

void TEventForm::showEvent(QShowEvent* event) {
  model_.SetRowCount(static_cast<int>(journal_.size()));
  QWidget::showEvent(event);
}

void TEventForm::closeEvent(QCloseEvent* event) {
  model_.SetRowCount(0);
  QWidget::closeEvent(event);
}

}  // namespace fw
