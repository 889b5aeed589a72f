#include "tools/emulators/PassiveEmulator.h"

namespace fw::emu {
namespace {

constexpr int kSlowestSlotBaud = 57600;
// What a device that pulls the line low leaves of a byte: it holds the start bit and the first data bits.
constexpr uint8_t kPresenceEcho = 0xE0, kPulledLowEcho = 0xF8;

}  // namespace

void PassiveEmulator::Receive(std::span<const uint8_t> bytes, int baud, std::vector<uint8_t>& out) {
  clock_.Packet();
  for (uint8_t byte : bytes) {
    const bool reset = baud < kSlowestSlotBaud;
    clock_.ByteOnWire(baud, reset ? 1 : 0, reset ? 0 : 1);
    if (reset) {
      // The low start bit and data bits hold the line low for the reset; the presence pulse follows.
      switch (network_->Reset()) {
        case ResetAnswer::Short:
          out.push_back(0x00);
          break;
        case ResetAnswer::None:
          out.push_back(byte);
          break;
        default:
          out.push_back(byte & kPresenceEcho);
          break;
      }
      continue;
    }
    // Only the start bit is low for 0xFF (write 1, or read); 0x00 holds the line low through the slot.
    const bool master = byte & 0x01;
    const bool line = network_->Slot(master);
    out.push_back(line ? byte : static_cast<uint8_t>(byte & kPulledLowEcho));
  }
}

}  // namespace fw::emu
