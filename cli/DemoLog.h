#pragma once
// A large measurement log for the demo station, to try the log viewer on. Every cycle reads each thermometer
// the station logs through its device on the station's simulated network, so each keeps its character
// (within its limits, above, below, flaky, stuck at the power-on 85 °C, unplugged and switched off); the
// cycles follow at the station's interval and the last one is now.

#include <cstdint>
#include <string>

#include "station/Settings.h"

namespace fw::cli {

struct DemoLog {
  std::string file;   // the log file the station's settings name
  std::string error;  // why nothing was written; empty when the log was
};

// Writes `records` readings into the log file the settings of the station in `paths` name, which must not
// exist yet, as one file and every reading logged, errors too.
DemoLog WriteDemoLog(const StationPaths& paths, const StationSettings& settings, int32_t records);

}  // namespace fw::cli
