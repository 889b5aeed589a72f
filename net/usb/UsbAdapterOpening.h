#pragma once
// Opens the DS1490 adapter (a DS2490 on USB) that a "usb:" [Ports] value names, and checks that it answers.

#include <string>

#include "net/BusOpener.h"

namespace fw {

BusOpening OpenUsbAdapter(const std::string& portValue);

}  // namespace fw
