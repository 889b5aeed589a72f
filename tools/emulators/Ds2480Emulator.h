#pragma once
// A DS2480B serial 1-Wire line driver (the chip of the DS9097U): command and data modes, the timing byte
// after power-on, configuration parameters with the baud rate, single bits, resets, the search accelerator
// and the strong pull-up, on the simulated network. Bytes the host sends at another rate than the chip's
// are noise to it, and an answer sent at another rate than the host's reads as garbage there.

#include <array>
#include <memory>

#include "net/sim/SimNetwork.h"
#include "tools/emulators/AdapterEmulator.h"
#include "tools/emulators/CountedWire.h"

namespace fw::emu {

class Ds2480Emulator : public AdapterEmulator {
 public:
  explicit Ds2480Emulator(std::shared_ptr<SimNetwork> network) : network_(std::move(network)) { PowerOn(); }

  void PowerOn() override;
  void Receive(std::span<const uint8_t> bytes, int baud, std::vector<uint8_t>& out) override;

 private:
  // One byte as the chip takes it.
  void Take(uint8_t byte, int baud, std::vector<uint8_t>& out);
  void Command(uint8_t byte, std::vector<uint8_t>& out);
  void Configure(uint8_t byte, std::vector<uint8_t>& out);
  void Communicate(uint8_t byte, std::vector<uint8_t>& out);
  void Data(uint8_t byte, std::vector<uint8_t>& out);
  // Four steps of the search accelerator: each pair of bits the discrepancy flag and the path.
  uint8_t SearchSteps(uint8_t path);
  void StartPulse(uint8_t reply, bool endless, std::vector<uint8_t>& out);
  void EndPulse(std::vector<uint8_t>& out);

  std::shared_ptr<SimNetwork> network_;
  CountedWire wire_{*network_};
  int baud_ = 0;      // the chip's rate
  int hostBaud_ = 0;  // the host's, as it sent the bytes in hand
  bool synchronised_ = false;
  bool dataMode_ = false;
  bool commandSwitch_ = false;  // 0xE3 seen in data mode: a second one is data
  bool accelerator_ = false;
  bool pulse_ = false;
  uint8_t pulseReply_ = 0;
  std::array<uint8_t, 8> params_{};  // value bits (3-1) per parameter code
};

}  // namespace fw::emu
