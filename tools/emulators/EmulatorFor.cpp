#include "tools/emulators/EmulatorFor.h"

#include "tools/emulators/Ds2480Emulator.h"
#include "tools/emulators/PassiveEmulator.h"

namespace fw::emu {

std::unique_ptr<AdapterEmulator> EmulatorFor(std::string_view adapter, std::shared_ptr<SimNetwork> network) {
  if (adapter == "DS9097U") return std::make_unique<Ds2480Emulator>(std::move(network));
  if (adapter == "DS9097E") return std::make_unique<PassiveEmulator>(std::move(network));
  return nullptr;
}

}  // namespace fw::emu
