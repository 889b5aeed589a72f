// The main window's share of a measuring cycle with a full bank of 255 sensors, 15 of them on the chart: the
// chart points and table rows that the core hands to the window, with and without drawing them.
// Run without a display: QT_QPA_PLATFORM=offscreen build/bench/bench_gui_window

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>

#include "app/LiveChart.h"
#include "app/SensorTable.h"
#include "app/WSUnit1.h"
#include "bench/QtBench.h"
#include "devices/PortRegistersSimulated.h"
#include "net/TmexBusDriver.h"
#include "net/sim/SimNetworkOpener.h"
#include "net/sim/SimThermometer.h"
#include "station/SensorSearch.h"
#include "station/Station.h"

namespace {

constexpr int kSensors = 255;
constexpr int kOnChart = 15;

class SilentPlayer : public fw::SoundPlayer {
 public:
  void Play(const std::string&, bool) override {}
  void Stop() override {}
};

// A window on a station whose bank holds 255 thermometers found on the simulated network, monitoring.
struct FullStation {
  FullStation() {
    for (int i = 0; i < kSensors; ++i)
      network->Add(std::make_unique<fw::SimThermometer>("T" + std::to_string(i), fw::MakeRom(0x28, i + 1),
                                                        fw::TemperatureProfile::Constant{20.0}, 30, 10));
    paths = {folder.path().toStdString(), folder.path().toStdString() + "/share"};
    std::filesystem::create_directories(paths.Data());
    auto driver = Driver();
    fw::SearchedLists found(*driver, pump);
    found.Search();
    for (int i = 0; i < kOnChart; ++i)
      found.Sensors.Items(i)->Params[fw::prm::SeriesIndex] = fw::kSeriesPending;
    found.Save(paths.Data());
    found.Session.SetActive(false);
    fw::SettingsStore(paths).Save(fw::StationSettings{});
    fw::StationHost host{paths, Autostart(), Driver(), std::make_unique<fw::SimulatedRegisters>()};
    form = std::make_unique<fw::TMainForm>(std::move(host), pump, player);
    form->resize(1200, 900);
    form->Open();
    form->Core().Monitor.SetState(fw::msRunning);
    form->Core().Monitor.ChangeState();
    form->PrepareChart(form->Core().TempLst.GetTempFormat(), form->Core().Settings.Chart);
  }

  std::unique_ptr<fw::TmexDriver> Driver() {
    return std::make_unique<fw::TmexBusDriver>(fw::PortMap{},
                                               std::make_unique<fw::SimNetworkOpener>(network));
  }
  fw::AutostartEntry Autostart() const {
    const std::string base = folder.path().toStdString();
    return {base + "/autostart", base + "/frostwarden"};
  }

  // What TempLstEndRead hands the window for every sensor.
  void Cycle() {
    ++cycle;
    fw::MonitorTables& tables = form->Core().Tables;
    for (int i = 0; i < kSensors; ++i) {
      fw::Reading& reading = tables.LastReading[i];
      reading.celsius = 20 + 5 * std::sin(cycle / 7.0 + i);
      reading.alarm = reading.celsius > 24 ? fw::atHigh : fw::atNormal;
      form->AddChartPoint(form->Core().Monitor.Reading(i));
      form->Core().Monitor.UpdateRow(i);
    }
  }

  QTemporaryDir folder;
  std::shared_ptr<fw::SimNetwork> network = std::make_shared<fw::SimNetwork>();
  fw::StationPaths paths;
  fw::FakeClockPump pump;
  SilentPlayer player;
  std::unique_ptr<fw::TMainForm> form;
  long cycle = 0;
};

// Made at the first benchmark, gone before the application.
std::unique_ptr<FullStation> station;

FullStation& Station() {
  if (!station) station = std::make_unique<FullStation>();
  return *station;
}

void BM_WindowCycleUpdates255(benchmark::State& state) {
  FullStation& s = Station();
  for (auto _ : state)
    s.Cycle();
}
BENCHMARK(BM_WindowCycleUpdates255)->Unit(benchmark::kMillisecond);

// The same, and then everything drawn: the table's rows and the chart's batch.
void BM_WindowCycleDrawn255(benchmark::State& state) {
  FullStation& s = Station();
  s.form->show();
  for (auto _ : state) {
    s.Cycle();
    s.form->Chart().Refresh();
    s.form->repaint();
  }
}
BENCHMARK(BM_WindowCycleDrawn255)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return fw::bench::RunWithQt(argc, argv, [] { station.reset(); });
}
