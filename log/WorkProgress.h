#pragma once
// How far a long pass over a log (a scan, the sort keys) has got, and whether it is to stop. The pass's
// pieces on other threads only test Stopped; the caller's thread reports, and its handler may ask to stop.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace fw {

class WorkProgress {
 public:
  // `report(percent)` answers false to stop the work.
  explicit WorkProgress(std::function<bool(int percent)> report) : report_(std::move(report)) {}

  // From the caller's thread after each step: `done` of `total`. Reports a few times a second at most;
  // false once the work is to stop.
  bool Step(int64_t done, int64_t total) {
    if (++steps_ % kStepsPerLook != 0) return !Stopped();
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < kInterval) return !Stopped();
    last_ = now;
    const int percent = total > 0 ? static_cast<int>(100 * done / total) : 0;
    if (!report_(percent)) stopped_.store(true, std::memory_order_relaxed);
    return !Stopped();
  }
  // From any thread; true for the other pieces of a pass once the caller's piece asked to stop.
  bool Stopped() const { return stopped_.load(std::memory_order_relaxed); }

 private:
  static constexpr int kStepsPerLook = 4096;
  static constexpr std::chrono::milliseconds kInterval{40};

  std::function<bool(int)> report_;
  std::atomic<bool> stopped_{false};
  uint64_t steps_ = 0;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace fw
