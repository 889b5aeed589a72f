#pragma once
// The DS9097U adapter: a DS2480B serial 1-Wire line driver. It is found at 9600 baud and then raised to
// the link rate asked for (115200 unless a long cable wants 9600). Bytes go in data mode, single bits and
// the search accelerator in command mode; the strong pull-up is armed with the last bit of a byte so that
// it follows it at once.

#include <string>
#include <vector>

#include "net/serial/Ds2480Protocol.h"
#include "net/serial/SerialAdapterBus.h"

namespace fw {

class Ds2480Bus : public SerialAdapterBus {
 public:
  // `baud`: the link rate wanted after detection, 9600 or 115200.
  explicit Ds2480Bus(std::unique_ptr<SerialLine> line, int baud = ds2480::kFastBaud)
      : SerialAdapterBus(std::move(line)), wantedBaud_(baud) {}

  // Break, the timing byte, then the configuration, each setting checked against its answer; then the
  // link raised to the rate wanted, or kept at 9600 when the converter cannot follow.
  bool Detect() override;
  int Baud() const { return linkBaud_; }
  // Why the link runs slower than asked; empty when it does not.
  std::string Notice() const override { return notice_; }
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
  // The chip and then the host's port to the rate wanted, checked by reading the chip's setting back.
  bool RaiseBaud();

  bool dataMode_ = false;
  bool pullUp_ = false;
  int wantedBaud_;
  int linkBaud_ = 0;  // the rate the host's port is at, 0 before detection
  std::string notice_;
};

}  // namespace fw
