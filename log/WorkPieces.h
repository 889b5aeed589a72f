#pragma once
// Passes over a large log cut into pieces that run side by side, one thread a piece, the caller's thread
// taking piece 0. Opening and sorting a gigabyte log is mostly copying and touching memory, which a second
// core halves.

#include <sched.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace fw {

// The cores the calling thread may run on, at least 1: a station kept to some of the machine's cores (a
// container's CPU set, taskset, a service's CPUAffinity) would otherwise start a thread for every core of
// the machine and have them wait for each other.
inline int AvailableCores() {
  cpu_set_t allowed;
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Runs work(piece) for every piece in 0..count-1 at once; the first exception is rethrown once all ended.
template <class Work>
void RunPieces(int count, Work&& work) {
  std::vector<std::exception_ptr> failures(static_cast<size_t>(std::max(count, 1)));
  auto guarded = [&](int piece) {
    try {
      work(piece);
    } catch (...) {
      failures[static_cast<size_t>(piece)] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> others;
    for (int piece = 1; piece < count; ++piece)
      others.emplace_back(guarded, piece);
    guarded(0);
  }
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

// Runs work(begin, end) over 0..size cut into contiguous ranges of at least `smallest` elements, one per
// core; a small size runs as one range on the caller's thread.
template <class Work>
void ForEachRange(size_t size, size_t smallest, Work&& work) {
  const size_t pieces = std::clamp<size_t>(size / std::max<size_t>(smallest, 1), 1, AvailableCores());
  RunPieces(static_cast<int>(pieces), [&](int piece) {
    const auto at = [&](size_t p) { return size * p / pieces; };
    work(at(static_cast<size_t>(piece)), at(static_cast<size_t>(piece) + 1));
  });
}

}  // namespace fw
