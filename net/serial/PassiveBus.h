#pragma once
// The DS9097E passive adapter: the UART itself makes the 1-Wire reset and time slots, and every echo is
// read back. The ROM search goes bit by bit; there is no strong pull-up.

#include <optional>

#include "net/serial/SerialAdapterBus.h"

namespace fw {

class PassiveBus : public SerialAdapterBus {
 public:
  explicit PassiveBus(std::unique_ptr<SerialLine> line) : SerialAdapterBus(std::move(line)) {}

  // A reset and a written 0 and 1, each echoed as only a passive adapter can.
  bool Detect() override;
  ResetAnswer Reset() override;
  bool TouchBit(bool bit) override;
  void SetPowerLevel(PowerLevel /*level*/) override {}
  bool HasStrongPullUp() const override { return false; }
  uint8_t TouchByte(uint8_t byte) override;
  void Block(std::span<uint8_t> bytes) override;
  // One exchange per ROM bit: the direction of a bit goes out with the two read slots of the next.
  std::array<SearchTriplet, 64> SearchPass(const std::array<uint8_t, 8>& wanted) override;

 private:
  bool Baud(int baud);
  // Resets through the line, without a resynchronisation.
  std::optional<ResetAnswer> ResetOnce();
  // Time slots for the bits, least significant first; each bit then holds the level read. False for a
  // line that failed or an echo no passive adapter gives.
  bool Slots(std::span<uint8_t> bits);

  int baud_ = 0;
};

}  // namespace fw
