#include "net/sim/SimEnvironment.h"

#include <chrono>

namespace fw {

SimEnvironment::SimEnvironment() {
  auto start = std::chrono::steady_clock::now();
  clock_ = [start] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
}

}  // namespace fw
