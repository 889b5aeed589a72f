#pragma once
// A thermometer's settings as the sensor manager edits them: options, correction, the limits kept in the
// device and the two alarm outputs. They are read from the record and the device, checked as a whole and
// applied all together, so a refused value leaves everything as it was.

#include <optional>
#include <string>

#include "station/SensorManager.h"

namespace fw {

struct OutputChoice {
  TSensorInfo* device = nullptr;  // a switch or a port of the station; null for no output
  int bit = 0;                    // the port's bit, 0 to 7
};

struct ThermometerSettings {
  bool enabled = true;
  bool alarm = false;
  bool log = false;
  bool sound = false;
  double correction = 0.0;  // a difference in the bank's unit
  // Whole degrees in the bank's unit. Empty when the device's limits could not be read: applying then
  // leaves them alone, since the operator never saw them.
  std::optional<int> high, low;
  OutputChoice maxOutput, minOutput;
};

// The limits a thermometer can keep, in a unit.
struct LimitBounds {
  int low = 0;
  int high = 0;
};
LimitBounds LimitBoundsOf(TTempFormat unit);
// "t (°C)": how the fields and messages name the unit.
std::string UnitLabel(const TDS1820& bank);

// Mes54 (maximum) or Mes55 (minimum) for a typed limit outside the unit's bounds.
std::string LimitRangeMessage(const StationTexts& texts, bool maximum, const std::string& typed,
                              const TDS1820& bank);
// Mes59 for a port bit outside 0 to 7.
std::string BitRangeMessage(const StationTexts& texts, const std::string& deviceName,
                            const std::string& typed);

struct ThermometerApplied {
  bool limitsRead = false;     // the device's limits could be read back
  bool limitsWritten = false;  // and they are the ones asked for (false when none were asked for)
};

// The thermometer whose alarm in that direction drives a switch; null for a port, which serves several, and
// for a switch nobody drives.
const TSensorInfo* OutputOwner(const ManagerParts& parts, const TSensorInfo* device, bool maximum);

// ReadSensor: the record's settings with the device's limits; an output on a port that no longer exists
// is dropped from the record.
ThermometerSettings ReadThermometer(SensorManager& manager, TSensorInfo& record);
// The message of the first value that cannot be applied, nullopt when all can.
std::optional<std::string> CheckThermometer(const SensorManager& manager,
                                            const ThermometerSettings& settings);
// Applies checked settings: options, correction and outputs to the record, the limits into the device,
// and the journal entry.
ThermometerApplied ApplyThermometer(SensorManager& manager, TSensorInfo& record,
                                    const ThermometerSettings& settings);

}  // namespace fw
