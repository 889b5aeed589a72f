#pragma once
// What the controller keeps per sensor, indexed by the sensor's position in the temperature bank.

#include <optional>
#include <vector>

#include "devices/Reading.h"

namespace fw {

struct MonitorTables {
  // 256 entries at least; a list file may bring more sensors than a search would add, so they grow.
  static constexpr int kMinEntries = 256;

  std::vector<Reading> LastReading = std::vector<Reading>(kMinEntries);
  // What each row shows; nothing differs from every reading, so the next one is shown.
  std::vector<std::optional<Reading>> ShownReading = std::vector<std::optional<Reading>>(kMinEntries);

  void Reserve(int sensors) {
    if (sensors <= static_cast<int>(LastReading.size())) return;
    LastReading.resize(sensors);
    ShownReading.resize(sensors);
  }
  void ResetShown() { ShownReading.assign(ShownReading.size(), std::nullopt); }
  // The sensor at that position left the bank: those after it move down with their readings.
  void Remove(int sensor) {
    if (sensor < 0 || sensor >= static_cast<int>(LastReading.size())) return;
    LastReading.erase(LastReading.begin() + sensor);
    ShownReading.erase(ShownReading.begin() + sensor);
    LastReading.emplace_back();
    ShownReading.emplace_back();
  }
};

}  // namespace fw
