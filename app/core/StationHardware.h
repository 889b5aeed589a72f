#pragma once
// What a station folder asks of this machine: the 1-Wire driver on the ports its [Ports] section maps, and
// the port registers, which "Registers=simulator" in that section replaces by a simulated register file
// (for the demo station and machines without a parallel port).

#include "app/core/Station.h"

namespace fw {

StationHost MachineHost(const StationPaths& paths);

}  // namespace fw
