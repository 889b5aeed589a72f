#include "app/core/SensorCommands.h"

namespace fw {

namespace {

bool Changed(bool value, GroupChange change) {
  return change == GroupChange::SetAll ? true : change == GroupChange::ClearAll ? false : !value;
}

int OptionBit(SensorFlag flag) {
  return flag == SensorFlag::Alarm ? optAlarm : flag == SensorFlag::Log ? optLog : optSound;
}

constexpr TStationAction kActionOf[] = {SensorOnAction, AlarmOnAction, LogOnAction, SoundOnAction};

}  // namespace

void SensorCommands::TrayOnActionExecute(int sensor) {
  if (!s_.Actions.Enabled(TrayOnAction)) return;
  s_.Tray.TraySensor = s_.Tray.TraySensor == sensor ? -1 : sensor;
}

void SensorCommands::ChangeAll(SensorFlag flag, GroupChange change) {
  for (int i = 0; i < s_.TempLst.Count(); ++i)
    Change(i, flag, change);
}

bool SensorCommands::Change(int sensor, SensorFlag flag, GroupChange change) {
  TSensorInfo* record = s_.TempLst.Items(sensor);
  if (!record || !s_.Actions.Enabled(kActionOf[static_cast<int>(flag)])) return false;
  if (flag == SensorFlag::Enabled) {
    record->Enabled = Changed(record->Enabled, change);
    ReadAfterSwitching(sensor);
    return true;
  }
  int32_t& options = record->Params[prm::Options];
  const int bit = OptionBit(flag);
  const bool on = Changed(options & bit, change);
  options = on ? options | bit : options & ~bit;
  if (flag == SensorFlag::Log && on && s_.Monitor.State() == msRunning) s_.TempLst.LogReading(record, false);
  s_.Views.Table.RepaintOptionCells();
  return true;
}

void SensorCommands::ReadAfterSwitching(int sensor) {
  double value = s_.TempLst.ReadTemperature(sensor);
  const double readError = kErrSensorRead - kReadingOffset;
  if (s_.Monitor.State() != msRunning && (value == readError || value > -kReadingOffset))
    value = kErrSensorOn - kReadingOffset;
  const TSensorInfo* record = s_.TempLst.Items(sensor);
  if (!record) return;  // deleted while it was read
  s_.Tables.Reserve(sensor + 1);
  s_.Tables.LastReading[sensor] = record->Enabled ? value : kErrSensorOff - kReadingOffset;
  s_.Monitor.UpdateRow(sensor);
}

}  // namespace fw
