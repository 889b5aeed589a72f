// Packing and restoring a 100 MB measurement log, side by side with gzip -9 and gzip -dc on the same file.
//   bench_archive [--benchmark_repetitions=3]    (FW_BENCH_DIR chooses the scratch folder, default /tmp)
// At the end it prints the ratios of wall time the station promises (pack at clMax <= 1.05 x gzip -9, and
// <= 0.6 x on two cores; restore <= 0.5 x gzip -dc), and the same ratios of CPU time, which a busy machine
// disturbs less.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "log/LogFormat.h"
#include "log/backup.h"
#include "net/DateTime.h"

namespace {

constexpr size_t kLogBytes = 100u << 20;
constexpr int kSensors = 8;

std::string Folder() {
  const char* folder = std::getenv("FW_BENCH_DIR");
  return std::string(folder ? folder : "/tmp") + "/fw-bench-archive";
}

std::string LogPath() {
  return Folder() + "/Year_2026.log";
}

// A year log as a station writes it: eight thermometers read every ten seconds, their temperatures
// wandering slowly, so the file compresses as real logs do.
void MakeLog() {
  if (std::filesystem::exists(LogPath()) && std::filesystem::file_size(LogPath()) >= kLogBytes) return;
  std::filesystem::create_directories(Folder());
  std::ofstream out(LogPath(), std::ios::binary);
  const size_t records = (kLogBytes - fw::kLogHeaderSize) / 111 + 1;
  fw::TDateTime start = fw::EncodeDate(2026, 1, 1);
  auto header = fw::EncodeHeader({start, start, static_cast<int32_t>(records)});
  out.write(reinterpret_cast<const char*>(header.data()), header.size());
  std::mt19937 random(2026);
  std::array<int, kSensors> sixteenths{};
  for (int s = 0; s < kSensors; ++s)
    sixteenths[s] = (15 + 2 * s) * 16;
  for (size_t i = 0; i < records; ++i) {
    const int s = static_cast<int>(i % kSensors);
    sixteenths[s] += static_cast<int>(random() % 3) - 1;
    const int family = s % 2 ? 0x28 : 0x10;
    const uint16_t rom[8] = {
        static_cast<uint16_t>(family),  0x4A, static_cast<uint16_t>(0x10 + s), 0x03, 0x08, 0, 0,
        static_cast<uint16_t>(0x90 + s)};
    const int raw = family == 0x28 ? sixteenths[s] : sixteenths[s] / 8;
    const int16_t data[13] = {static_cast<int16_t>(raw & 0xFF),
                              static_cast<int16_t>(raw >> 8 & 0xFF),
                              75,
                              10,
                              255,
                              255,
                              static_cast<int16_t>(random() % 16),
                              16,
                              static_cast<int16_t>(random() % 256),
                              static_cast<int16_t>(random() % 2),
                              0,
                              0,
                              1};
    const double when = start + static_cast<double>(i / kSensors) * 10.0 / 86400.0;
    out << fw::EncodeRecord(when, 0.0, rom, "Холодильник " + std::to_string(s + 1), data);
  }
}

struct Spent {
  double wall = 0, cpu = 0;  // mean seconds per run; cpu counts this process and the programs it ran
};
std::map<std::string, Spent> spent;

double CpuSeconds() {
  double total = 0;
  for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage usage{};
    getrusage(who, &usage);
    total += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
             static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }
  return total;
}

template <class Work>
void Timed(benchmark::State& state, const char* name, Work work) {
  Spent total;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    const double cpu = CpuSeconds();
    if (!work()) state.SkipWithError(name);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    state.SetIterationTime(elapsed);
    total.wall += elapsed;
    total.cpu += CpuSeconds() - cpu;
  }
  const double runs = static_cast<double>(state.iterations());
  spent[name] = Spent{total.wall / runs, total.cpu / runs};
  state.counters["cpu_s"] = total.cpu / runs;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kLogBytes));
}

void Compare(const char* ours, const char* theirs, const char* goal) {
  if (!spent.count(ours) || !spent.count(theirs)) return;
  std::printf("%s / %s: wall %.3f, cpu %.3f (goal: wall %s)\n", ours, theirs,
              spent[ours].wall / spent[theirs].wall, spent[ours].cpu / spent[theirs].cpu, goal);
}

fw::TBackupFile Archiver(fw::TCompressionLevel level = fw::clFastest) {
  fw::TBackupFile backup;
  backup.BackupTitle = "FWALG";
  backup.CompressionLevel = level;
  return backup;
}

void PackMax(benchmark::State& state) {
  MakeLog();
  Timed(state, "pack", [] { return Archiver(fw::clMax).Backup({LogPath()}, Folder() + "/log.bf") == 0; });
}

void GzipMax(benchmark::State& state) {
  MakeLog();
  const std::string command = "gzip -9 -c '" + LogPath() + "' > '" + Folder() + "/log.gz'";
  Timed(state, "gzip -9", [&] { return std::system(command.c_str()) == 0; });
}

void Restore(benchmark::State& state) {
  Timed(state, "restore",
        [] { return Archiver().Restore(Folder() + "/log.bf", Folder() + "/restored.log", 0) == 0; });
}

void GunzipDc(benchmark::State& state) {
  const std::string command = "gzip -dc '" + Folder() + "/log.gz' > '" + Folder() + "/gunzipped.log'";
  Timed(state, "gzip -dc", [&] { return std::system(command.c_str()) == 0; });
}

// Packing comes first: the restores read what it wrote.
BENCHMARK(PackMax)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(GzipMax)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(Restore)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(GunzipDc)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Compare("pack", "gzip -9", "<= 1.05, two cores <= 0.6");
  Compare("restore", "gzip -dc", "<= 0.5");
  std::filesystem::remove_all(Folder());
  return 0;
}
