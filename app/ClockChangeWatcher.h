#pragma once
// The core's watch for a set system clock, driven by the event loop: TMainForm connects clockChanged to
// the log host, which names its files by date, and re-dates the chart.

#include <QObject>

#include "station/ClockChangeWatch.h"

class QSocketNotifier;

namespace fw {

class ClockChangeWatcher : public QObject {
  Q_OBJECT
 public:
  explicit ClockChangeWatcher(QObject* parent = nullptr);
  // False when the system offers no such timer; nothing is then reported.
  bool Active() const { return watch_.Descriptor() >= 0; }

 signals:
  void clockChanged();

 private:
  ClockChangeWatch watch_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace fw
