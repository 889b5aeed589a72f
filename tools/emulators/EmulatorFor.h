#pragma once
// The emulator of an adapter named as the station names it: "DS9097U" or "DS9097E".

#include <memory>
#include <string_view>

#include "net/sim/SimNetwork.h"
#include "tools/emulators/AdapterEmulator.h"

namespace fw::emu {

// Null for any other name.
std::unique_ptr<AdapterEmulator> EmulatorFor(std::string_view adapter, std::shared_ptr<SimNetwork> network);

}  // namespace fw::emu
