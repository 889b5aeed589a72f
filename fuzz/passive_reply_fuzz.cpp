// The passive DS9097E backend on arbitrary echoes from its tty: it must never crash or hang, and an adapter
// that falls silent is reported gone, never as back in step.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz/ScriptedLine.h"
#include "net/serial/PassiveBus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto owned = std::make_unique<fw::ScriptedLine>(std::span(data, size));
  fw::ScriptedLine& line = *owned;
  fw::PassiveBus bus(std::move(owned));
  bus.Detect();
  bus.Reset();
  bus.TouchBit(true);
  std::array<uint8_t, 2> block = {0x33, 0xFF};
  bus.Block(block);
  bus.SearchPass({0x10, 0, 0, 0, 0, 0, 0, 0x80});
  bus.TakeFault();
  if (!line.Exhausted()) return 0;
  bus.Reset();
  if (bus.TakeFault() != fw::BusFault::Gone) std::abort();
  return 0;
}
