#pragma once
// Thermometers as the window is shown them, for the window tests.

#include <cstdio>
#include <string>

#include "devices/SensorFacts.h"

namespace fw {

// Limits 30 and 10 in the unit shown; the serial follows from the name, so sensors of different names
// are different sensors.
inline SensorFacts Sensor(const std::string& name, int options = optAlarm | optLog, bool enabled = true) {
  uint32_t hash = 2166136261u;
  for (char c : name)
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  char serial[17];
  std::snprintf(serial, sizeof serial, "00000000%08X", hash);
  SensorFacts sensor;
  sensor.name = name;
  sensor.serial = serial;
  sensor.enabled = enabled;
  sensor.options = options;
  sensor.onChart = true;
  sensor.status = enabled ? kStatusOk : kErrSensorOff;
  sensor.high = 30;
  sensor.low = 10;
  return sensor;
}

}  // namespace fw
