#pragma once
// The DS9097U adapter: a DS2480B serial 1-Wire line driver at 9600 baud. Bytes go in data mode, single
// bits and the search accelerator in command mode; the strong pull-up is armed with the last bit of a
// byte so that it follows it at once.

#include <vector>

#include "net/serial/SerialAdapterBus.h"

namespace fw {

class Ds2480Bus : public SerialAdapterBus {
 public:
  explicit Ds2480Bus(std::unique_ptr<SerialLine> line) : SerialAdapterBus(std::move(line)) {}

  // Break, the timing byte, then the configuration, each setting checked against its answer.
  bool Detect() override;
  ResetAnswer Reset() override;
  bool TouchBit(bool bit) override;
  void SetPowerLevel(PowerLevel level) override;
  uint8_t TouchByte(uint8_t byte) override;
  void Block(std::span<uint8_t> bytes) override;
  std::array<SearchTriplet, 64> SearchPass(const std::array<uint8_t, 8>& wanted) override;
  uint8_t TouchBytePower(uint8_t byte) override;

 private:
  // Adds the switch to the mode the next bytes need, if the adapter is in the other one.
  void Mode(bool data, std::vector<uint8_t>& packet);
  // Adds a data byte, doubled when it would read as the switch to command mode.
  static void Data(uint8_t byte, std::vector<uint8_t>& packet);
  // Ends a strong pull-up, if one is on; false when the adapter did not confirm.
  bool EndPullUp();

  bool dataMode_ = false;
  bool pullUp_ = false;
};

}  // namespace fw
