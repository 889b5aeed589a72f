#pragma once
// Opens the serial adapter of a port type on a tty: the DS2480B of a DS9097U (port type 5), whose link is
// raised to `ds2480Baud`, or a passive DS9097E (port type 1), and checks that the adapter answers.

#include <cstdint>
#include <string>

#include "net/BusOpener.h"

namespace fw {

BusOpening OpenSerialAdapter(const std::string& path, int16_t portType, int ds2480Baud);

}  // namespace fw
