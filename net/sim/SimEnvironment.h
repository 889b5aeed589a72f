#pragma once
// What a simulated device sees of its network: the clock, the random source and the network-wide faults.

#include <functional>
#include <random>

#include "net/sim/SimFaults.h"

namespace fw {

class SimEnvironment {
 public:
  SimEnvironment();

  // Seconds since the network came up, or the test's own clock.
  double Now() const { return clock_(); }
  void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }
  void Seed(unsigned seed) { random_.seed(seed); }
  // Uniform in [0, 1).
  double Random() { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }
  bool Chance(double probability) { return probability > 0.0 && Random() < probability; }

  SimFaults faults;

 private:
  std::function<double()> clock_;
  std::mt19937 random_{1};
};

}  // namespace fw
