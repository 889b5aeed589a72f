#pragma once
// The simulated 1-Wire behind an emulated adapter, with the resets and time slots made on it counted for
// the adapter's clock.

#include <utility>

#include "net/sim/SimNetwork.h"

namespace fw::emu {

class CountedWire {
 public:
  explicit CountedWire(SimNetwork& network) : network_(network) {}

  ResetAnswer Reset() {
    ++resets_;
    return network_.Reset();
  }
  bool Slot(bool bit) {
    ++slots_;
    return network_.Slot(bit);
  }
  // The resets and the slots made since it was last asked.
  std::pair<int, int> Made() { return {std::exchange(resets_, 0), std::exchange(slots_, 0)}; }

 private:
  SimNetwork& network_;
  int resets_ = 0, slots_ = 0;
};

}  // namespace fw::emu
