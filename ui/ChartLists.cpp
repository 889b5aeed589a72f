#include "ui/ChartLists.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace fw {
namespace {

QListWidget* NewList(const char* name, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QLatin1String(name));
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return list;
}

}  // namespace

ChartLists::ChartLists(QWidget* parent)
    : QWidget(parent), source_(NewList("SrcList", this)), chart_(NewList("DstList", this)) {
  setObjectName(QStringLiteral("ChartList"));
  auto* sourceLabel = new QLabel(this);
  sourceLabel->setObjectName(QStringLiteral("SrcLabel"));
  auto* chartLabel = new QLabel(this);
  chartLabel->setObjectName(QStringLiteral("DstLabel"));
  auto* buttons = new QVBoxLayout;
  buttons->addStretch();
  const std::pair<const char*, const char*> kinds[] = {
      {"IncludeBtn", ">"}, {"IncAllBtn", ">>"}, {"ExcludeBtn", "<"}, {"ExAllBtn", "<<"}};
  const std::function<void()> actions[] = {[this] { IncludeSelected(); }, [this] { IncludeAll(); },
                                           [this] { ExcludeSelected(); }, [this] { ExcludeAll(); }};
  for (size_t i = 0; i < std::size(kinds); ++i) {
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(kinds[i].first));
    button->setText(QLatin1String(kinds[i].second));
    button->setMinimumWidth(32);
    connect(button, &QToolButton::clicked, this, actions[i]);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(sourceLabel, 0, 0);
  grid->addWidget(chartLabel, 0, 2);
  grid->addWidget(source_, 1, 0);
  grid->addLayout(buttons, 1, 1);
  grid->addWidget(chart_, 1, 2);
  connect(source_, &QListWidget::itemDoubleClicked, this, [this] { IncludeSelected(); });
  connect(chart_, &QListWidget::itemDoubleClicked, this, [this] { ExcludeSelected(); });
}

void ChartLists::SetItems(const std::vector<SensorFacts>& sensors) {
  source_->clear();
  chart_->clear();
  for (const SensorFacts& sensor : sensors) {
    auto* item = new QListWidgetItem(QString::fromStdString(sensor.name), sensor.onChart ? chart_ : source_);
    item->setData(Qt::UserRole, QString::fromStdString(sensor.serial));
  }
}

std::vector<std::string> ChartLists::OnChart() const {
  std::vector<std::string> serials;
  for (int i = 0; i < chart_->count(); ++i)
    serials.push_back(chart_->item(i)->data(Qt::UserRole).toString().toStdString());
  return serials;
}

void ChartLists::Move(QListWidget* from, QListWidget* to, bool all) {
  std::vector<QListWidgetItem*> moving;
  for (int i = 0; i < from->count(); ++i)
    if (all || from->item(i)->isSelected()) moving.push_back(from->item(i));
  if (moving.empty()) return;
  if (to == chart_ && MoveQuery && !MoveQuery(chart_->count(), static_cast<int>(moving.size()))) return;
  to->clearSelection();
  for (QListWidgetItem* item : moving) {
    from->takeItem(from->row(item));
    to->addItem(item);
    item->setSelected(true);
  }
}

}  // namespace fw
