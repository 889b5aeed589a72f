// The simulated network's description file on arbitrary text: it must never crash or hang; a failure names
// the file and its line, and a network that loads answers a reset and a Read ROM's time slots.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/sim/SimNetworkFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const fw::SimNetworkLoad load = fw::ParseSimNetwork(text, "net.ini");
  if (!load.network) {
    if (load.error.rfind("net.ini:", 0) != 0) std::abort();
    return 0;
  }
  if (!load.error.empty()) std::abort();
  load.network->Reset();
  for (int bit = 0; bit < 8; ++bit)  // Read ROM (0x33), low bit first
    load.network->Slot((0x33 >> bit) & 1);
  for (int bit = 0; bit < 64; ++bit)
    load.network->Slot(true);
  return 0;
}
