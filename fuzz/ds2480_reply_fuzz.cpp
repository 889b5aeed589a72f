// The DS2480B backend on arbitrary answers from its tty: it must never crash or hang, and an adapter that
// falls silent is reported gone, never as back in step.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz/ScriptedLine.h"
#include "net/serial/Ds2480Bus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto owned = std::make_unique<fw::ScriptedLine>(std::span(data, size));
  fw::ScriptedLine& line = *owned;
  fw::Ds2480Bus bus(std::move(owned));
  bus.Detect();
  bus.Reset();
  bus.TouchBit(true);
  std::array<uint8_t, 4> block = {0x55, 0xE3, 0x01, 0xFF};
  bus.Block(block);
  bus.SearchPass({0x28, 0xE3, 0, 0, 0, 0, 0, 0xFF});
  bus.TakeFault();
  bus.TouchBytePower(0x44);
  bus.SetPowerLevel(fw::PowerLevel::Normal);
  bus.SetPowerLevel(fw::PowerLevel::StrongPullUp);
  bus.TakeFault();
  if (!line.Exhausted()) return 0;
  bus.Reset();
  if (bus.TakeFault() != fw::BusFault::Gone) std::abort();
  return 0;
}
