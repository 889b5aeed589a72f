// Opening a measurement log of about 1 GB in logRead (scan, statistics of the items, default sort) and
// sorting it by every kind, side by side with `cat FILE > /dev/null` on the same warm file.
//   FW_BENCH_LOG_MB=1024 bench_log_open    (FW_BENCH_DIR chooses the scratch folder, default /tmp)
// At the end it prints the ratios the station promises (open <= 1.2 x cat, the first open of a process
// <= 2 x cat, every sort <= 0.5 x open) beside what a first touch of the items' memory costs, and the memory
// the items take; the log is deleted afterwards. Opens and sorts are timed as they repeat; the first open and
// the first sort by the time of day of the process are timed apart, as they also pay for the first touch of
// their memory (on a virtual machine whose host backs memory lazily, most of their time).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/LogGenerator.h"
#include "bench/SideBySide.h"
#include "log/DSLog.h"
#include "log/LargeBlocks.h"
#include "log/LogSort.h"
#include "log/ReadingRules.h"
#include "log/WorkPieces.h"

namespace {

uint64_t LogBytes() {
  const char* megabytes = std::getenv("FW_BENCH_LOG_MB");
  return (megabytes ? std::strtoull(megabytes, nullptr, 10) : 1024) << 20;
}

std::string Folder() {
  const char* folder = std::getenv("FW_BENCH_DIR");
  return std::string(folder ? folder : "/tmp") + "/fw-bench-log";
}

std::string LogPath() {
  return Folder() + "/Year_2026.log";
}

// The log the sorts work on: the one the last open left loaded.
std::unique_ptr<fw::TDSLog> opened;

std::unique_ptr<fw::TDSLog> Reader() {
  auto log = std::make_unique<fw::TDSLog>();
  log->OnFilenameQuery = [](fw::TObject*, fw::TLogType, std::string& name) { name = LogPath(); };
  log->OnCustomSortKey = [](fw::TObject*, const fw::TLogItem& item, bool ascending, double& key) {
    key = fw::TemperatureSortKey(item, ascending);
  };
  log->CustomSortKeyReads = fw::SortKeyReads::Reading;
  log->SetOpenMode(fw::logRead);
  return log;
}

void Cat(benchmark::State& state) {
  fw::bench::MakeStationLog(LogPath(), LogBytes());
  const std::string command = "cat '" + LogPath() + "' > /dev/null";
  fw::bench::Timed(state, "cat", LogBytes(), [&] { return std::system(command.c_str()) == 0; });
}

bool OpenLog() {
  opened = Reader();
  opened->SetOpen(true);
  return opened->GetOpen();
}

// The first open of the process pays for the first touch of the items' memory (see above).
void FirstOpen(benchmark::State& state) {
  fw::bench::Timed(state, "first open", LogBytes(), OpenLog);
}

// What the first touch of fresh memory costs on this machine: as many bytes as the first open's items take,
// touched once a page on every core as the open does, while those items stay loaded so that the kernel
// cannot hand back the same pages. The first open pays this beside a later open's work. On a virtual machine
// whose host takes back memory left free (free page reporting), it is most of the first open.
void FirstTouch(benchmark::State& state) {
  const size_t bytes = opened->ItemList().MemoryBytes();
  fw::bench::Timed(state, "first touch", LogBytes(), [&] {
    fw::LargeVector<uint8_t> block(bytes);
    fw::ForEachRange(bytes, fw::kHugePage, [&](size_t begin, size_t end) {
      for (size_t at = begin; at < end; at += 4096)
        block[at] = 1;
    });
    return true;
  });
}

void Open(benchmark::State& state) {
  fw::bench::Timed(state, "open", LogBytes(), OpenLog, [] { opened.reset(); });
  state.counters["items"] = opened->Count();
  state.counters["bytes_per_item"] =
      static_cast<double>(opened->ItemList().MemoryBytes()) / std::max(opened->Count(), 1);
}

constexpr const char* kSortNames[] = {
    "",          "sort datetime", "sort date",       "sort time", "sort serial",
    "sort name", "sort family",   "sort temperature"};

// Timed sorts of one kind, each from the order a log opens in.
void TimedSort(benchmark::State& state, const char* name, int kind) {
  fw::bench::Timed(
      state, name, LogBytes(),
      [&] {
        opened->Sort(kind, true);
        return opened->Count() > 0;
      },
      [] { opened->Sort(fw::kSortNewestFirst, false); });
}

// The sort by the time of day touches the most fresh memory of all (8-byte keys, their radix scratch and the
// 4-byte order), so its first run is timed apart.
void FirstSortByTime(benchmark::State& state) {
  TimedSort(state, "first sort time", fw::kSortTime);
}

// Sorts as the operator repeats them, after one untimed run of the kind: beside the open's later runs.
void SortBy(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  opened->Sort(kind, true);
  TimedSort(state, kSortNames[kind], kind);
}

BENCHMARK(Cat)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);
BENCHMARK(FirstOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(FirstTouch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(Open)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(FirstSortByTime)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(SortBy)
    ->DenseRange(fw::kSortDateTime, fw::kSortCustom)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fw::bench::Compare("open", "cat", "<= 1.2");
  fw::bench::Compare("first open", "cat", "<= 2");
  fw::bench::Compare("first touch", "cat", "-");
  fw::bench::Compare("first sort time", "first open", "-");
  for (int kind = fw::kSortDateTime; kind <= fw::kSortCustom; ++kind)
    fw::bench::Compare(kSortNames[kind], "open", "<= 0.5");
  opened.reset();
  std::filesystem::remove_all(Folder());
  return 0;
}
