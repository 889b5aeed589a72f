#pragma once
// What a station folder asks of this machine: the 1-Wire driver on the ports its [Ports] section maps, and
// the port registers, simulated where the settings say so.

#include "station/StationHost.h"

namespace fw {

StationHost MachineHost(const StationPaths& paths);

}  // namespace fw
