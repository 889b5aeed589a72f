#pragma once
// Notices that the system clock was set (not its steady ticking): a timer that the kernel cancels when the
// real-time clock jumps.

namespace fw {

class ClockChangeWatch {
 public:
  ClockChangeWatch();
  ClockChangeWatch(const ClockChangeWatch&) = delete;
  ClockChangeWatch& operator=(const ClockChangeWatch&) = delete;
  ~ClockChangeWatch();

  // The descriptor that becomes readable on a change, for an event loop to watch; -1 when unavailable.
  int Descriptor() const { return fd_; }
  // True once per change since the last call; never blocks.
  bool Changed();

 private:
  void Arm();

  int fd_ = -1;
};

}  // namespace fw
