#pragma once
// The window's event pump for the station core: a yield runs the pending Qt events, a wait runs a nested
// event loop that a timer ends, so operator commands act during every wait and a waiting station sleeps
// in the event loop instead of spinning. TMainForm hands one to the core; the log viewer packs with one.

#include <QElapsedTimer>
#include <QObject>

#include "base/EventPump.h"

namespace fw {

class QtEventPump : public EventPump {
 public:
  QtEventPump();
  void Yield() override;
  void Wait(uint32_t ms) override;
  uint64_t TickCount() override;
  void Post(std::function<void()> task) override;

 private:
  QElapsedTimer clock_;
  QObject thread_;  // where posted tasks are queued: the pump's thread
};

}  // namespace fw
