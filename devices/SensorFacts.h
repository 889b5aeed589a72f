#pragma once
// What a view shows of a thermometer besides its reading, copied out of the bank's record: a view keeps
// its own copy, takes a fresh one with every change and never holds or writes the record itself.

#include <cstdint>
#include <string>
#include <vector>

#include "devices/DS1820.h"

namespace fw {

struct SensorFacts {
  std::string name;
  std::string serial;
  bool enabled = true;
  double correction = 0;   // degrees Celsius added to every reading
  int32_t options = 0;     // optAlarm, optLog, optSound
  int32_t highAction = 0;  // what the limits switch: a DS2405, a port bit or nothing
  int32_t lowAction = 0;
  int32_t viewFlags = 0;  // vfStatusBar, vfThermo
  bool onChart = false;
  int status = 0;  // the status word of the record's last read
  // The limits in the bank's display unit, or both the status code - 1000 when the sensor keeps none.
  double high = 0;
  double low = 0;
  bool operator==(const SensorFacts&) const = default;
};

SensorFacts FactsOf(const TDS1820& bank, int i);
std::vector<SensorFacts> FactsOfAll(const TDS1820& bank);

}  // namespace fw
