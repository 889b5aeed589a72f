#pragma once
// The commands of the table's and the chart legend's pop-up menu on one chosen sensor, and the menu
// "Параметры" that applies them to every sensor: switching sensors on and off, and their alarm, log and
// sound options.

#include "station/MonitorController.h"
#include "station/SensorFlags.h"

namespace fw {

class SensorCommands {
 public:
  SensorCommands(const StationActions& actions, TDS1820& sensors, TTrayObject& tray,
                 MonitorController& monitor, MonitorTables& tables, SensorTableView& table)
      : actions_(actions),
        sensors_(sensors),
        tray_(tray),
        monitor_(monitor),
        tables_(tables),
        table_(table) {}

  void SensorOnActionExecute(int sensor) {
    Change(sensor, sensor + 1, SensorFlag::Enabled, GroupChange::Invert);
  }
  void AlarmOnActionExecute(int sensor) {
    Change(sensor, sensor + 1, SensorFlag::Alarm, GroupChange::Invert);
  }
  void LogOnActionExecute(int sensor) { Change(sensor, sensor + 1, SensorFlag::Log, GroupChange::Invert); }
  void SoundOnActionExecute(int sensor) {
    Change(sensor, sensor + 1, SensorFlag::Sound, GroupChange::Invert);
  }
  // "Показывать в трее": the chosen sensor's digits in the tray, or none when it already has them.
  void TrayOnActionExecute(int sensor);
  // The four sub-menus of "Параметры".
  void ChangeAll(SensorFlag flag, GroupChange change);
  // The status bar's or the thermometer window's sensor (vfStatusBar, vfThermo): the chosen one alone, or
  // none when it was already.
  void ShowOnlyIn(int sensor, int viewFlag);
  // The operator closed the window that showed the sensor.
  void StopShowingIn(int sensor, int viewFlag);

 private:
  // The sensors from `first` to before `end`; the rows then take them anew once.
  void Change(int first, int end, SensorFlag flag, GroupChange change);
  // False when the sensor is gone or the command disabled.
  bool ChangeOne(int sensor, SensorFlag flag, GroupChange change);
  void ReadAfterSwitching(int sensor);

  const StationActions& actions_;
  TDS1820& sensors_;
  TTrayObject& tray_;
  MonitorController& monitor_;
  MonitorTables& tables_;
  SensorTableView& table_;
};

}  // namespace fw
