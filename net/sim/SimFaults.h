#pragma once
// Faults of a simulated device, set for one device or for every device of a network.

namespace fw {

struct SimFaults {
  bool absent = false;        // not connected: takes no part in anything
  double crcErrorRate = 0.0;  // chance that a scratchpad read comes back with one bit flipped
  bool stuck = false;         // conversions never change the power-on value
  bool noPresence = false;    // gives no presence pulse, though it still talks
  bool shorted = false;       // holds the line low

  // A device suffers its own faults and those of its network.
  SimFaults operator|(const SimFaults& other) const {
    return {absent || other.absent, crcErrorRate > other.crcErrorRate ? crcErrorRate : other.crcErrorRate,
            stuck || other.stuck, noPresence || other.noPresence, shorted || other.shorted};
  }
};

}  // namespace fw
