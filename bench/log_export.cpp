// Exporting a log of one million items in each form, with the station's content, as the viewer does it.
//   bench_log_export    (FW_BENCH_DIR chooses the scratch folder, default /tmp)
// Counters: peak_MB is the process's high-water mark during the export alone (reset before it, so it holds
// the loaded log too), rise_MB how far the export took it above the loaded log, file_MB the file written.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/core/LogExportContent.h"
#include "bench/LogGenerator.h"
#include "log/DSLog.h"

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

void Export(benchmark::State& state) {
  static LoadedLog loaded;
  const auto type = static_cast<fw::TLogExportType>(state.range(0));
  const std::string out = Folder() + "/export." + kExtensions[type];
  fw::TLogExport& exporter = loaded.log.LogExport();
  exporter.ExportType = type;
  exporter.FileName = out;
  for (auto _ : state) {
    ResetPeak();
    const double before = StatusMegabytes("VmRSS");
    if (!exporter.Execute()) state.SkipWithError("the export failed");
    state.counters["peak_MB"] = StatusMegabytes("VmHWM");
    state.counters["rise_MB"] = StatusMegabytes("VmHWM") - before;
  }
  state.counters["items"] = loaded.log.Count();
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(out)) / (1 << 20);
  std::filesystem::remove(out);
  state.SetLabel(kExtensions[type]);
}
BENCHMARK(Export)->DenseRange(fw::etTxt, fw::etDOC)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
