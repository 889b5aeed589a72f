// The log viewer on a generated log of ten million records (about 1.1 GB), beside the log's own open:
// the first screen, a page of scrolling anywhere (also right after each sort), the operator's first click
// on every column, and the memory the window holds per item when shown and with one sort order.
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_gui_log_viewer
// FW_BENCH_RECORDS sets the number of records (default 10000000), FW_BENCH_DIR the scratch folder
// (default /tmp). At the end it prints the ratios the viewer promises; the station folder is deleted.

#include <benchmark/benchmark.h>

#include <time.h>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/LogGenerator.h"
#include "bench/QtBench.h"
#include "bench/SideBySide.h"
#include "devices/PortRegistersSimulated.h"
#include "log/ReadingRules.h"
#include "net/TmexBusDriver.h"
#include "net/sim/SimNetworkOpener.h"
#include "station/Station.h"
#include "ui/LogListModel.h"
#include "ui/LogListView.h"
#include "ui/LogObjUnit1.h"

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kRecordBytes = 111;

uint64_t Records() {
  const char* records = std::getenv("FW_BENCH_RECORDS");
  return records ? std::strtoull(records, nullptr, 10) : 10'000'000;
}

uint64_t LogBytes() {
  return fw::kLogHeaderSize + Records() * kRecordBytes;
}

fs::path Home() {
  const char* folder = std::getenv("FW_BENCH_DIR");
  return fs::path(folder ? folder : "/tmp") / "fw-bench-viewer";
}

class SilentPlayer : public fw::SoundPlayer {
 public:
  void Play(const std::string&, bool) override {}
  void Stop() override {}
};

// Resident memory of the process in bytes.
double ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  double kilobytes = 0;
  while (status >> key)
    if (key == "VmRSS:") {
      status >> kilobytes;
      break;
    }
  return kilobytes * 1024;
}

// A station whose one user log file is the generated log, with its viewer.
struct ViewerStation {
  ViewerStation() {
    paths = {Home(), Home() / "share"};
    fs::create_directories(paths.Data());
    fw::bench::MakeStationLog((paths.Logs() / "temperature.log").string(), LogBytes());
    fw::StationHost host{
        paths,
        {Home() / "autostart", Home() / "frostwarden"},
        std::make_unique<fw::TmexBusDriver>(
            fw::PortMap{}, std::make_unique<fw::SimNetworkOpener>(std::make_shared<fw::SimNetwork>())),
        std::make_unique<fw::SimulatedRegisters>()};
    station = std::make_unique<fw::Station>(std::move(host), pump, fw::StationViews{}, player);
    station->Settings.LogFile.NewNameGroup = 0;  // the one user file
    station->Settings.LogFile.MaxSizeChk1 = false;
    station->Log.Create();
    viewer = std::make_unique<fw::TLogObjForm>(station->PartsOfLogViewer(), station->Texts,
                                               [](int) { return QIcon(); });
    viewer->resize(1000, 700);
  }

  // One frame of the list as the screen would get it.
  void Paint() {
    const QSize size = viewer->View()->viewport()->size();
    if (image.size() != size) image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    viewer->View()->viewport()->render(&painter);
  }

  fw::StationPaths paths;
  fw::PlainEventPump pump;
  SilentPlayer player;
  std::unique_ptr<fw::Station> station;
  std::unique_ptr<fw::TLogObjForm> viewer;
  QImage image;
};

std::unique_ptr<ViewerStation> shown;
double residentBefore = 0;
// Bytes per item after the last sort: the window's resident memory above what it held before it was shown,
// and the log's own count.
double sortedWindowBytes = 0, sortedLogBytes = 0;

ViewerStation& Shown() {
  if (!shown) shown = std::make_unique<ViewerStation>();
  return *shown;
}

void Open(benchmark::State& state) {
  ViewerStation& s = Shown();
  const std::string path = (s.paths.Logs() / "temperature.log").string();
  s.station->Log.Log.SetOpen(false);  // it holds the file
  std::unique_ptr<fw::TDSLog> log;
  fw::bench::Timed(
      state, "open", LogBytes(),
      [&] {
        log = std::make_unique<fw::TDSLog>();
        log->OnFilenameQuery = [&](fw::TObject*, fw::TLogType, std::string& name) { name = path; };
        log->SetOpenMode(fw::logRead);
        log->SetOpen(true);
        return log->GetOpen();
      },
      [&] { log.reset(); });
  state.counters["items"] = log->Count();
  log.reset();
  s.station->Log.Log.SetOpen(true);
}

void FirstScreen(benchmark::State& state) {
  ViewerStation& s = Shown();
  residentBefore = ResidentBytes();
  fw::bench::Timed(
      state, "first screen", LogBytes(),
      [&] {
        s.viewer->FormShow(s.station->BeginLogViewing());
        s.viewer->show();
        s.Paint();
        return s.viewer->Model().rowCount() > 0;
      },
      [&] {
        s.viewer->hide();
        s.viewer->FormClose();
        s.station->EndLogViewing();
      });
  const double items = s.viewer->Model().rowCount();
  state.counters["items"] = items;
  state.counters["log_bytes_per_item"] = double(s.viewer->Log().ItemList().MemoryBytes()) / items;
  state.counters["window_bytes_per_item"] = (ResidentBytes() - residentBefore) / items;
}

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A page down at 21 places from the top to the bottom, each drawn. Prints the median and the slowest frame
// in wall and in CPU milliseconds (the machine is shared: the CPU time is what the frame itself costs);
// returns the median wall time.
double PageFrames(ViewerStation& s, const char* name) {
  QScrollBar* bar = s.viewer->View()->verticalScrollBar();
  std::vector<double> wall, cpu;
  for (int place = 0; place <= 20; ++place) {
    bar->setValue(bar->maximum() / 20 * place);
    s.Paint();
    const auto begin = std::chrono::steady_clock::now();
    const double cpuBegin = ThreadCpuMs();
    bar->setValue(bar->value() + bar->pageStep());
    s.Paint();
    cpu.push_back(ThreadCpuMs() - cpuBegin);
    wall.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  std::printf("%s: page frame median %.2f ms (cpu %.2f), slowest %.2f ms (cpu %.2f) (goal: < 8 ms)\n", name,
              wall[wall.size() / 2], cpu[cpu.size() / 2], wall.back(), cpu.back());
  return wall[wall.size() / 2];
}

void Scroll(benchmark::State& state) {
  ViewerStation& s = Shown();
  for (auto _ : state)
    state.counters["median_frame_ms"] = PageFrames(s, "scroll after open");
}

constexpr const char* kColumnNames[] = {"sort date",        "sort time",       "sort sensor",   "sort serial",
                                        "sort temperature", "sort high alarm", "sort low alarm"};

void SortColumn(benchmark::State& state) {
  ViewerStation& s = Shown();
  const int column = static_cast<int>(state.range(0));
  fw::bench::Timed(state, kColumnNames[column], LogBytes(), [&] {
    s.viewer->ColumnClick(column);
    return !s.viewer->Log().Cancelled();
  });
  state.counters["median_frame_ms"] = PageFrames(s, kColumnNames[column]);
  const double items = s.viewer->Model().rowCount();
  sortedWindowBytes = (ResidentBytes() - residentBefore) / items;
  sortedLogBytes = double(s.viewer->Log().ItemList().MemoryBytes()) / items;
  state.counters["window_bytes_per_item"] = sortedWindowBytes;
  state.counters["log_bytes_per_item"] = sortedLogBytes;
}

BENCHMARK(Open)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(FirstScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(Scroll)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SortColumn)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  const int result = fw::bench::RunWithQt(argc, argv, [] {
    fw::bench::Compare("first screen", "open", "<= 1.2");
    // The time of day has the widest keys; every other column sorts in half an open.
    for (const char* name : kColumnNames)
      fw::bench::Compare(name, "open", std::string(name) == "sort time" ? "<= 1" : "<= 0.5");
    std::printf(
        "memory per item with one sort order: window %.1f bytes, log %.1f bytes (goal: <= 36 bytes)\n",
        sortedWindowBytes, sortedLogBytes);
    shown.reset();
  });
  std::error_code ec;
  fs::remove_all(Home(), ec);
  return result;
}
