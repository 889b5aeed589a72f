#include "log/WorkCrew.h"

#include <algorithm>
#include <chrono>

namespace fw {

namespace {

// About the time between two batches of a restore; longer idling only burns the core.
constexpr auto kSpin = std::chrono::microseconds(200);

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Waits until `value` differs from `seen`: spinning first, then asleep.
template <class T>
T AwaitChange(const std::atomic<T>& value, T seen) {
  const auto until = std::chrono::steady_clock::now() + kSpin;
  T now = value.load(std::memory_order_acquire);
  while (now == seen && std::chrono::steady_clock::now() < until) {
    Relax();
    now = value.load(std::memory_order_acquire);
  }
  while (now == seen) {
    value.wait(seen, std::memory_order_acquire);
    now = value.load(std::memory_order_acquire);
  }
  return now;
}

}  // namespace

WorkCrew::WorkCrew(int cores) : failures_(static_cast<size_t>(std::max(cores, 1))) {
  for (int core = 1; core < Cores(); ++core)
    crew_.emplace_back([this, core] { Serve(core); });
}

WorkCrew::~WorkCrew() {
  stopping_ = true;
  round_.fetch_add(1, std::memory_order_release);
  round_.notify_all();
}

void WorkCrew::Run(const std::function<void(int)>& work) {
  std::fill(failures_.begin(), failures_.end(), nullptr);
  work_ = &work;
  busy_.store(Cores() - 1, std::memory_order_relaxed);
  round_.fetch_add(1, std::memory_order_release);
  round_.notify_all();
  Guarded(0);
  for (int left = busy_.load(std::memory_order_acquire); left != 0;)
    left = AwaitChange(busy_, left);
  for (const std::exception_ptr& failure : failures_)
    if (failure) std::rethrow_exception(failure);
}

void WorkCrew::Serve(int core) {
  for (uint64_t seen = 0;;) {
    seen = AwaitChange(round_, seen);
    if (stopping_) return;
    Guarded(core);
    if (busy_.fetch_sub(1, std::memory_order_acq_rel) == 1) busy_.notify_one();
  }
}

void WorkCrew::Guarded(int core) {
  try {
    (*work_)(core);
  } catch (...) {
    failures_[static_cast<size_t>(core)] = std::current_exception();
  }
}

}  // namespace fw
