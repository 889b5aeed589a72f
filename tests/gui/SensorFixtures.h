#pragma once
// Sensor records as the banks hold them, for the window tests.

#include <string>

#include "net/TmexConst.h"

namespace fw {

inline TSensorInfo Thermometer(const std::string& name, int options = optAlarm | optLog,
                               bool enabled = true) {
  TSensorInfo sensor;
  sensor.Name = name;
  sensor.SerialText = "0000000012345610";
  sensor.Enabled = enabled;
  sensor.Data.assign(kThermoDataSize, 0);
  sensor.Data[kDataStatus] = kStatusOk;
  sensor.Params[prm::Options] = options;
  sensor.Params[prm::SeriesIndex] = kSeriesPending;
  return sensor;
}

}  // namespace fw
