#pragma once
// What the controller keeps per sensor, indexed by the sensor's position in the temperature bank.

#include <vector>

#include "net/TmexConst.h"

namespace fw {

inline constexpr double kNothingShown = -10000.0;  // differs from every reading, so the next one is shown

struct MonitorTables {
  // 256 entries at least; a list file may bring more sensors than a search would add, so they grow.
  static constexpr int kMinEntries = 256;

  std::vector<double> LastReading = std::vector<double>(kMinEntries, 0.0);
  std::vector<double> ShownReading = std::vector<double>(kMinEntries, kNothingShown);
  std::vector<TAlarmType> AlarmStates = std::vector<TAlarmType>(kMinEntries, atNormal);

  void Reserve(int sensors) {
    if (sensors <= static_cast<int>(LastReading.size())) return;
    LastReading.resize(sensors, 0.0);
    ShownReading.resize(sensors, kNothingShown);
    AlarmStates.resize(sensors, atNormal);
  }
  void ResetShown() { ShownReading.assign(ShownReading.size(), kNothingShown); }
  // The sensor at that position left the bank: those after it move down with their readings.
  void Remove(int sensor) {
    if (sensor < 0 || sensor >= static_cast<int>(LastReading.size())) return;
    LastReading.erase(LastReading.begin() + sensor);
    ShownReading.erase(ShownReading.begin() + sensor);
    AlarmStates.erase(AlarmStates.begin() + sensor);
    LastReading.push_back(0.0);
    ShownReading.push_back(kNothingShown);
    AlarmStates.push_back(atNormal);
  }
};

}  // namespace fw
