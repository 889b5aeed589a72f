#include "station/ClockChangeWatch.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace fw {

ClockChangeWatch::ClockChangeWatch() : fd_(timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC)) {
  Arm();
}

ClockChangeWatch::~ClockChangeWatch() {
  if (fd_ >= 0) close(fd_);
}

void ClockChangeWatch::Arm() {
  if (fd_ < 0) return;
  // An absolute expiry far in the future: it never fires, it only gets cancelled by a clock change.
  itimerspec timer{};
  timer.it_value.tv_sec = INT32_MAX;
  timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &timer, nullptr);
}

bool ClockChangeWatch::Changed() {
  if (fd_ < 0) return false;
  uint64_t expirations = 0;
  if (read(fd_, &expirations, sizeof expirations) >= 0 || errno != ECANCELED) return false;
  Arm();
  return true;
}

}  // namespace fw
