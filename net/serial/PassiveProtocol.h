#pragma once
// The passive DS9097E adapter driven through the UART: a reset is a 0xF0 byte at 9600 baud, whose echo
// shows the presence pulse; a time slot is one byte at 115200 baud, 0xFF to write 1 or read, 0x00 to
// write 0, whose echo shows the line. The devices can only pull bits low, never raise them.

#include <cstdint>
#include <optional>

#include "net/OneWireBus.h"

namespace fw::passive {

inline constexpr int kResetBaud = 9600;
inline constexpr int kSlotBaud = 115200;
inline constexpr uint8_t kResetByte = 0xF0;
inline constexpr uint8_t kSlotOne = 0xFF;
inline constexpr uint8_t kSlotZero = 0x00;

constexpr uint8_t SlotByte(bool bit) {
  return bit ? kSlotOne : kSlotZero;
}

// Unchanged: nobody answered; all low: the line is shorted; otherwise a presence pulse. An echo with a bit
// that the reset pulse held low is no echo of this adapter.
std::optional<ResetAnswer> DecodeResetEcho(uint8_t echo);
// The level sampled in the slot (the first data bit of the echo), or nothing for an impossible echo.
std::optional<bool> DecodeSlotEcho(uint8_t sent, uint8_t echo);

}  // namespace fw::passive
