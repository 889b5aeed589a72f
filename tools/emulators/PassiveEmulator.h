#pragma once
// A passive DS9097E adapter: the tty's transmit line drives the 1-Wire line and the receive line reads it
// back. A byte at 9600 baud is long enough to be a reset; at a fast rate, it is one time slot.

#include <memory>

#include "net/sim/SimNetwork.h"
#include "tools/emulators/AdapterEmulator.h"

namespace fw::emu {

class PassiveEmulator : public AdapterEmulator {
 public:
  explicit PassiveEmulator(std::shared_ptr<SimNetwork> network) : network_(std::move(network)) {}

  void PowerOn() override {}
  void Receive(std::span<const uint8_t> bytes, int baud, std::vector<uint8_t>& out) override;

 private:
  std::shared_ptr<SimNetwork> network_;
};

}  // namespace fw::emu
