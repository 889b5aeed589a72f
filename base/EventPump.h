#pragma once
// How long work lets the rest of the station run: between sensors, bytes and throughout every wait.

#include <cstdint>
#include <functional>
#include <utility>

#include "base/PostedTasks.h"

namespace fw {

class EventPump {
 public:
  virtual ~EventPump() = default;
  // Processes pending events (operator commands may run inside).
  virtual void Yield() = 0;
  // Waits `ms` milliseconds while staying responsive.
  virtual void Wait(uint32_t ms) = 0;
  // Milliseconds of a monotonic clock.
  virtual uint64_t TickCount() = 0;
  // Runs `task` on the pump's thread at a later yield or wait; callable from any thread.
  virtual void Post(std::function<void()> task) = 0;
};

// Milliseconds of the machine's monotonic clock, the tick of the pumps that run in real time.
uint64_t SteadyMilliseconds();

// For the command-line tool: a yield runs only what was posted, and a wait sleeps before it.
class PlainEventPump : public EventPump {
 public:
  void Yield() override { posted_.RunAll(); }
  void Wait(uint32_t ms) override;
  uint64_t TickCount() override { return SteadyMilliseconds(); }
  void Post(std::function<void()> task) override { posted_.Add(std::move(task)); }

 private:
  PostedTasks posted_;
};

// For tests: a virtual clock that a wait moves on at once; OnYield runs at every yield and every wait,
// so a test can act in the middle of an operation.
class FakeClockPump : public EventPump {
 public:
  void Yield() override;
  void Wait(uint32_t ms) override;
  uint64_t TickCount() override { return now_; }
  void Post(std::function<void()> task) override { posted_.Add(std::move(task)); }

  std::function<void()> OnYield;
  uint64_t yields = 0;

 private:
  uint64_t now_ = 0;
  PostedTasks posted_;
};

}  // namespace fw
