#pragma once
// Searching the network into the banks, giving every new device what the sensor manager gives it: a new
// thermometer is switched on with its alarm, log and sound options and off the chart, and the first one
// shows in the status bar; a new switch has no owners. A bank stops growing at 255 devices.

#include "devices/DS1820.h"
#include "devices/DS2405.h"

namespace fw {

inline constexpr int kMaxBankDevices = 255;

void NewThermometerDefaults(const TDS1820& bank, TSensorInfo& record);
void NewSwitchDefaults(TSensorInfo& record);

struct SearchCounts {
  int thermometers = 0;  // added, or a negative status code
  int switches = 0;
};

// Both banks need their session open. Their search handlers are borrowed for the time of the search.
SearchCounts SearchNetwork(TDS1820& sensors, TDS2405& switches);

}  // namespace fw
