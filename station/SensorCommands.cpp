/*
 * Carries out the menu commands by changing the sensor records in the bank and then bringing the
 * views up to date. Alarm, log and sound options pass through Change and ChangeOne and end in one
 * refresh of the table, while switching a sensor on or off reads it at once and updates its own
 * row. The view flags are written directly, without asking whether an action is enabled.
 */
#include "station/SensorCommands.h"

namespace fw {

namespace {

bool Changed(bool value, GroupChange change) {
  return change == GroupChange::SetAll ? true : change == GroupChange::ClearAll ? false : !value;
}

// Enabled has no option bit and would come out as optSound, so ChangeOne deals with it before
// calling this.
int OptionBit(SensorFlag flag) {
  return flag == SensorFlag::Alarm ? optAlarm : flag == SensorFlag::Log ? optLog : optSound;
}

// Indexed by SensorFlag, so the order must follow that enum.
constexpr TStationAction kActionOf[] = {SensorOnAction, AlarmOnAction, LogOnAction, SoundOnAction};

}  // namespace

void SensorCommands::TrayOnActionExecute(int sensor) {
  if (!actions_.Enabled(TrayOnAction)) return;
  tray_.ChooseTraySensor(tray_.TraySensor() == sensor ? -1 : sensor);
}

void SensorCommands::ChangeAll(SensorFlag flag, GroupChange change) {
  Change(0, sensors_.Count(), flag, change);
}

void SensorCommands::Change(int first, int end, SensorFlag flag, GroupChange change) {
  bool changed = false;
  for (int i = first; i < end; ++i)
    changed |= ChangeOne(i, flag, change);
  // A switched sensor's row follows its new reading instead.
  if (changed && flag != SensorFlag::Enabled) table_.SensorsChanged(FactsOfAll(sensors_));
}

void SensorCommands::ShowOnlyIn(int sensor, int viewFlag) {
  TSensorInfo* chosen = sensors_.Items(sensor);
  if (!chosen) return;
  for (TSensorInfo* record : sensors_.List())
    if (record != chosen) record->Params[prm::ViewFlags] &= ~viewFlag;
  // The others are already cleared, so the toggle moves the flag from sensor 2 to a chosen 5, and
  // choosing 5 again leaves none.
  chosen->Params[prm::ViewFlags] ^= viewFlag;
  table_.SensorsChanged(FactsOfAll(sensors_));
}

void SensorCommands::StopShowingIn(int sensor, int viewFlag) {
  TSensorInfo* record = sensors_.Items(sensor);
  if (!record) return;
  record->Params[prm::ViewFlags] &= ~viewFlag;
  table_.SensorsChanged(FactsOfAll(sensors_));
}

bool SensorCommands::ChangeOne(int sensor, SensorFlag flag, GroupChange change) {
  TSensorInfo* record = sensors_.Items(sensor);
  if (!record || !actions_.Enabled(kActionOf[static_cast<int>(flag)])) return false;
  if (flag == SensorFlag::Enabled) {
    record->Enabled = Changed(record->Enabled, change);
    ReadAfterSwitching(sensor);
    return true;
  }
  int32_t& options = record->Params[prm::Options];
  const int bit = OptionBit(flag);
  const bool on = Changed(options & bit, change);
  options = on ? options | bit : options & ~bit;
  if (flag == SensorFlag::Log && on && monitor_.State() == msRunning) sensors_.LogReading(record, false);
  return true;
}

void SensorCommands::ReadAfterSwitching(int sensor) {
  sensors_.ReadTemperature(sensor);
  // Looked up after the read, since a pointer taken before it could be stale.
  const TSensorInfo* record = sensors_.Items(sensor);
  if (!record) return;  // deleted while it was read
  tables_.Reserve(sensor + 1);
  Reading& last = tables_.LastReading[sensor];
  last = ReadingOf(*record, last.alarm, last.time);
  // A sensor switched off shows as off whatever the read gave. With monitoring stopped, a measured
  // value or a read error becomes kErrSensorOn, and other statuses stay; while it runs, the
  // reading stands.
  if (!record->Enabled)
    last.status = kErrSensorOff;
  else if (monitor_.State() != msRunning && (last.status == kErrSensorRead || last.Measured()))
    last.status = kErrSensorOn;
  if (!last.Measured()) last.celsius = 0;
  monitor_.UpdateRow(sensor);
}

}  // namespace fw
