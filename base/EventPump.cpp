#include "base/EventPump.h"

#include <chrono>
#include <thread>

namespace fw {

void PlainEventPump::Wait(uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  Yield();
}

uint64_t SteadyMilliseconds() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

void FakeClockPump::Yield() {
  ++yields;
  posted_.RunAll();
  if (OnYield) OnYield();
}

void FakeClockPump::Wait(uint32_t ms) {
  now_ += ms;
  Yield();
}

}  // namespace fw
