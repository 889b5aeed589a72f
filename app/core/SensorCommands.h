#pragma once
// The commands of the table's and the chart legend's pop-up menu on one chosen sensor, and the menu
// "Параметры" that applies them to every sensor: switching sensors on and off, and their alarm, log and
// sound options.

#include "app/core/Station.h"

namespace fw {

enum class SensorFlag { Enabled, Alarm, Log, Sound };
enum class GroupChange { SetAll, ClearAll, Invert };

class SensorCommands {
 public:
  explicit SensorCommands(Station& station) : s_(station) {}

  void SensorOnActionExecute(int sensor) { Change(sensor, SensorFlag::Enabled, GroupChange::Invert); }
  void AlarmOnActionExecute(int sensor) { Change(sensor, SensorFlag::Alarm, GroupChange::Invert); }
  void LogOnActionExecute(int sensor) { Change(sensor, SensorFlag::Log, GroupChange::Invert); }
  void SoundOnActionExecute(int sensor) { Change(sensor, SensorFlag::Sound, GroupChange::Invert); }
  // "Показывать в трее": the chosen sensor's digits in the tray, or none when it already has them.
  void TrayOnActionExecute(int sensor);
  // The four sub-menus of "Параметры".
  void ChangeAll(SensorFlag flag, GroupChange change);

 private:
  bool Change(int sensor, SensorFlag flag, GroupChange change);
  void ReadAfterSwitching(int sensor);

  Station& s_;
};

}  // namespace fw
