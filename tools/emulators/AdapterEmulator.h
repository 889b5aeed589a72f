#pragma once
// A serial 1-Wire adapter as seen from its tty: bytes in at the host's baud rate, answers out at once. The
// simulated network's devices sit on its 1-Wire side.

#include <cstdint>
#include <span>
#include <vector>

#include "tools/emulators/BusClock.h"

namespace fw::emu {

class AdapterEmulator {
 public:
  virtual ~AdapterEmulator() = default;
  // The host closed the port: the adapter loses its power and starts afresh at the next open.
  virtual void PowerOn() = 0;
  // Bytes the host sent at `baud`, as one packet; the answers are appended to `out`.
  virtual void Receive(std::span<const uint8_t> bytes, int baud, std::vector<uint8_t>& out) = 0;
  // The time the traffic so far took, as modelled.
  const BusClock& Clock() const { return clock_; }

 protected:
  BusClock clock_;
};

}  // namespace fw::emu
