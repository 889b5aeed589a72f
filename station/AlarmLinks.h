#pragma once
// The links between thermometers and their alarm switches live in memory only; on disk a switch names its
// owners by position. Restoring them is what makes a loaded station drive its switches.

#include "devices/DS1820.h"
#include "devices/DS2405.h"
#include "devices/PortUnit.h"

namespace fw {

// Forgets every switch link of the thermometers (and, unless it is -1 or -2, their chart series).
void ClearSensorLinks(TDS1820& sensors);
// For every switch in bank order: an owner position that names a thermometer links it (action code 1 and
// the device); an owner that names none becomes -1.
void RelinkAlarmSwitches(TDS1820& sensors, TDS2405& switches);
// After the switches are relinked: an output on a port that no longer exists, or on a switch that links
// none, becomes no output.
void ClearDanglingOutputs(TDS1820& sensors, const TPort& ports);

}  // namespace fw
