// Exporting a log of one million items in each form, with the station's content, as the viewer does it.
//   bench_log_export    (FW_BENCH_DIR chooses the scratch folder, default /tmp)
// Counters: peak_MB is the process's high-water mark during the export alone (reset before it, so it holds
// the loaded log too), rise_MB how far the export took it above the loaded log, file_MB the file written.
// The workbook's packaging is the library's; what the station adds to it is every item read and its cells
// made, which Cells times alone: its share of the workbook export's CPU is printed at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/LogGenerator.h"
#include "bench/SideBySide.h"
#include "log/DSLog.h"
#include "station/LogExportContent.h"

namespace {

constexpr int kItems = 1000000;
constexpr const char* kExtensions[] = {"txt", "csv", "html", "xlsx", "docx"};

std::string Folder() {
  const char* folder = std::getenv("FW_BENCH_DIR");
  return std::string(folder ? folder : "/tmp") + "/fw-bench-export";
}

// Resident and peak resident memory in megabytes, from /proc/self/status.
double StatusMegabytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field + ":", 0) == 0) return std::strtod(line.c_str() + field.size() + 1, nullptr) / 1024;
  return 0;
}

void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

struct LoadedLog {
  LoadedLog() {
    const std::string path = Folder() + "/million.log";
    fw::bench::MakeStationLog(path, fw::kLogHeaderSize + uint64_t{kItems - 1} * 111);
    log.OnFilenameQuery = [path](fw::TObject*, fw::TLogType, std::string& name) { name = path; };
    log.SetOpenMode(fw::logRead);
    log.SetOpen(true);
    content = std::make_unique<fw::LogExportContent>(fw::ExportedLog::Of(log, {}), texts, fw::tfCelsius,
                                                     fw::ComputeStatistics(log, fw::tfCelsius));
    content->Attach(log);
  }
  fw::TDSLog log;
  fw::StationTexts texts;
  std::unique_ptr<fw::LogExportContent> content;
};

LoadedLog& Loaded() {
  static LoadedLog loaded;
  return loaded;
}

void Export(benchmark::State& state) {
  LoadedLog& loaded = Loaded();
  const auto type = static_cast<fw::TLogExportType>(state.range(0));
  const std::string out = Folder() + "/export." + kExtensions[type];
  fw::TLogExport& exporter = loaded.log.LogExport();
  exporter.ExportType = type;
  exporter.FileName = out;
  double before = 0;
  fw::bench::Timed(
      state, kExtensions[type], 0, [&] { return exporter.Execute(); },
      [&] {
        ResetPeak();
        before = StatusMegabytes("VmRSS");
      });
  state.counters["peak_MB"] = StatusMegabytes("VmHWM");
  state.counters["rise_MB"] = StatusMegabytes("VmHWM") - before;
  state.counters["items"] = loaded.log.Count();
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(out)) / (1 << 20);
  std::filesystem::remove(out);
  state.SetLabel(kExtensions[type]);
}
// The items in list order with the cells of a workbook, as its writer asks for them, and nothing written.
void Cells(benchmark::State& state) {
  fw::TDSLog& log = Loaded().log;
  log.LogExport().ExportType = fw::etXLS;
  fw::bench::Timed(state, "cells", 0, [&] {
    fw::ReadWindow window = log.ReadingWindow();
    size_t bytes = 0;
    for (int i = 0; i < log.Count(); ++i) {
      fw::TExportArray cells;
      log.OnExportItem(&log, *log.Items(i, window), cells);
      bytes += cells->front().size();
    }
    return bytes > 0;
  });
}

BENCHMARK(Export)->DenseRange(fw::etTxt, fw::etDOC)->Iterations(1)->Unit(benchmark::kSecond)->UseManualTime();
BENCHMARK(Cells)->Iterations(1)->Unit(benchmark::kSecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto& spent = fw::bench::SpentByName();
  if (spent.count("cells") && spent.count("xlsx"))
    std::printf("workbook export, our share of its cpu: %.1f %% (goal: <= 10 %%)\n",
                100 * spent["cells"].cpu / spent["xlsx"].cpu);
  return 0;
}
