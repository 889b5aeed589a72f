// The DS2490 backend on arbitrary status packets and replies: its decoders take any bytes, the backend
// never crashes or hangs, and a device that falls silent is reported gone, never as back in step.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz/ScriptedUsb.h"
#include "net/usb/Ds2490Bus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fw::ds2490::ParseStatus(std::span(data, size));
  fw::ds2490::DecodeSearchReply(std::span(data, size));
  auto owned = std::make_unique<fw::ScriptedUsb>(std::span(data, size));
  fw::ScriptedUsb& usb = *owned;
  fw::Ds2490Bus bus(std::move(owned));
  bus.Detect();
  bus.Reset();
  bus.TouchBit(true);
  std::array<uint8_t, 4> block = {0x55, 0x28, 0x01, 0xFF};
  bus.Block(block);
  bus.Select({0x28, 0x01, 0, 0, 0, 0, 0, 0xFF});
  bus.Reset();
  bus.TouchByte(fw::ds2490::kSearchRom);
  bus.SearchPass({0x28, 0x01, 0, 0, 0, 0, 0, 0xFF});
  bus.TakeFault();
  bus.TouchBytePower(0x44);
  bus.SetPowerLevel(fw::PowerLevel::Normal);
  bus.SetPowerLevel(fw::PowerLevel::StrongPullUp);
  bus.TakeFault();
  if (!usb.Exhausted()) return 0;
  bus.Reset();
  if (bus.TakeFault() != fw::BusFault::Gone) std::abort();
  return 0;
}
