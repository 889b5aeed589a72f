#pragma once
// Timing for benchmarks that hold the station's work beside a reference (gzip, cat) in one run: each run
// keeps its mean wall and CPU seconds under a name, and Compare prints the ratio of two names.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace fw::bench {

struct Spent {
  double wall = 0, cpu = 0;  // mean seconds per run; cpu counts this process and the programs it ran
};

inline std::map<std::string, Spent>& SpentByName() {
  static std::map<std::string, Spent> spent;
  return spent;
}

inline double CpuSeconds() {
  double total = 0;
  for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage usage{};
    getrusage(who, &usage);
    total += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
             static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }
  return total;
}

// Runs `work` once per iteration (false marks the run failed); `prepare` runs before each, untimed.
template <class Work, class Prepare>
void Timed(benchmark::State& state, const char* name, uint64_t bytes, Work work, Prepare prepare) {
  Spent total;
  for (auto _ : state) {
    prepare();
    const auto begin = std::chrono::steady_clock::now();
    const double cpu = CpuSeconds();
    if (!work()) state.SkipWithError(name);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    state.SetIterationTime(elapsed);
    total.wall += elapsed;
    total.cpu += CpuSeconds() - cpu;
  }
  const double runs = static_cast<double>(state.iterations());
  SpentByName()[name] = Spent{total.wall / runs, total.cpu / runs};
  state.counters["cpu_s"] = total.cpu / runs;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

template <class Work>
void Timed(benchmark::State& state, const char* name, uint64_t bytes, Work work) {
  Timed(state, name, bytes, work, [] {});
}

inline void Compare(const char* ours, const char* theirs, const char* goal) {
  auto& spent = SpentByName();
  if (!spent.count(ours) || !spent.count(theirs)) return;
  std::printf("%s / %s: wall %.3f, cpu %.3f (goal: wall %s)\n", ours, theirs,
              spent[ours].wall / spent[theirs].wall, spent[ours].cpu / spent[theirs].cpu, goal);
}

}  // namespace fw::bench
