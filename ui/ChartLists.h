#pragma once
// The chart page's two lists of thermometers, "Датчики" (left, not on the chart) and "График" (right, on
// the chart), with buttons that move the selected or all items across. Each item carries its sensor's
// serial. A move into the right list is first put to MoveQuery, which may refuse it.

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "devices/SensorFacts.h"

class QListWidget;
class QToolButton;

namespace fw {

class ChartLists : public QWidget {
  Q_OBJECT
 public:
  explicit ChartLists(QWidget* parent = nullptr);

  // Each sensor in the list its onChart says.
  void SetItems(const std::vector<SensorFacts>& sensors);
  // The serials in the right list.
  std::vector<std::string> OnChart() const;
  QListWidget* SourceList() const { return source_; }
  QListWidget* ChartList() const { return chart_; }

  // ChartListMoveQuery: whether `moving` items may join the `onChart` ones already in the right list.
  std::function<bool(int onChart, int moving)> MoveQuery;

  void IncludeSelected() { Move(source_, chart_, false); }
  void IncludeAll() { Move(source_, chart_, true); }
  void ExcludeSelected() { Move(chart_, source_, false); }
  void ExcludeAll() { Move(chart_, source_, true); }

 private:
  void Move(QListWidget* from, QListWidget* to, bool all);

  QListWidget* source_;
  QListWidget* chart_;
};

}  // namespace fw
