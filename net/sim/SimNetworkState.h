#pragma once
// The text of a simulated network's lasting state: one section per device named by its ROM (16
// hexadecimal digits, as the station shows serial numbers), with a thermometer's EEPROM ("th", "tl" as
// signed degrees, "config" in hexadecimal) or a switch's output ("on" or "off").

#include <string>
#include <string_view>

#include "net/sim/SimNetwork.h"

namespace fw {

std::string SimStateText(const SimNetwork& network);
// Devices and lines it does not know are passed over: the state of a network that has since changed.
void ApplySimState(SimNetwork& network, std::string_view text);

}  // namespace fw
