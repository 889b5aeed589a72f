// Packing and restoring a 100 MB measurement log, side by side with gzip -9 and gzip -dc on the same file,
// and the station's log rolling over at a 100 MB limit.
//   bench_archive [--benchmark_repetitions=3]    (FW_BENCH_DIR chooses the scratch folder, default /tmp)
// At the end it prints the ratios of wall time the station promises (pack at clMax <= 1.05 x gzip -9, and
// <= 0.6 x on two cores; restore <= 0.5 x gzip -dc), and the same ratios of CPU time, which a busy machine
// disturbs less; then how long the write at the size limit holds the station, with the pack behind it.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/LogGenerator.h"
#include "bench/SideBySide.h"
#include "log/backup.h"
#include "station/LogHost.h"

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

void MakeLog() {
  fw::bench::MakeStationLog(LogPath(), kLogBytes, kSensors);
}

using fw::bench::Compare;

template <class Work>
void Timed(benchmark::State& state, const char* name, Work work) {
  fw::bench::Timed(state, name, kLogBytes, work);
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

// Each run writes a new file on a settled disk. Writing over the last run's output would make the restore's
// fsync also commit the freeing of the old file's blocks, a wait gzip, which never syncs, leaves to the
// kernel's next commit.
void NewOutput(const std::string& path) {
  std::filesystem::remove(path);
  ::sync();
}

void Restore(benchmark::State& state) {
  const std::string output = Folder() + "/restored.log";
  fw::bench::Timed(
      state, "restore", kLogBytes, [&] { return Archiver().Restore(Folder() + "/log.bf", output, 0) == 0; },
      [&] { NewOutput(output); });
}

void GunzipDc(benchmark::State& state) {
  const std::string output = Folder() + "/gunzipped.log";
  const std::string command = "gzip -dc '" + Folder() + "/log.gz' > '" + output + "'";
  fw::bench::Timed(
      state, "gzip -dc", kLogBytes, [&] { return std::system(command.c_str()) == 0; },
      [&] { NewOutput(output); });
}

// The write that crosses the size limit hands the log over and starts it anew; the pack runs behind it.
void Rollover(benchmark::State& state) {
  MakeLog();
  const std::filesystem::path home = Folder() + "/station";
  const uint16_t rom[8] = {0x28, 0x4A, 0x10, 0x03, 0x08, 0, 0, 0x90};
  fw::TSensorInfo sensor(rom);
  sensor.Name = "Холодильник 1";
  sensor.Data = {0x50, 0x01, 75, 10, 255, 255, 12, 16, 0, 0, 0, 0, 1};
  double held = 0, behind = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "LOG");
    std::filesystem::copy_file(LogPath(), home / "LOG" / "temperature.log");
    ::sync();
    fw::StationSettings::LogFileKeys keys;
    keys.NewNameGroup = 0;
    keys.MaxSize1 = static_cast<int>(kLogBytes / 1024);
    const fw::StationPaths paths{home, {}};
    const fw::StationTexts texts;
    fw::PlainEventPump pump;
    fw::LogHost host(paths, keys, texts, pump, [](const std::string&, const std::string&) {});
    host.Create();
    const auto begin = std::chrono::steady_clock::now();
    host.Log.WriteSensor(&sensor);
    const auto written = std::chrono::steady_clock::now();
    host.FinishArchiving();
    const auto packed = std::chrono::steady_clock::now();
    if (!std::filesystem::exists(home / "LOG" / "Archive" / "temperature.a001"))
      state.SkipWithError("no archive");
    state.SetIterationTime(std::chrono::duration<double>(written - begin).count());
    held += std::chrono::duration<double, std::milli>(written - begin).count();
    behind += std::chrono::duration<double, std::milli>(packed - written).count();
  }
  const double runs = static_cast<double>(state.iterations());
  std::printf("rollover of 100 MB, the station held: %.2f ms, the pack behind it %.0f ms (goal: <= 20 ms)\n",
              held / runs, behind / runs);
}

// Packing comes first: the restores read what it wrote.
BENCHMARK(PackMax)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(GzipMax)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(Restore)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(GunzipDc)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(Rollover)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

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
