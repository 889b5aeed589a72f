// The live views under monitoring load: 15 chart series of a million points each, and a table of 255
// sensors. Run without a display: QT_QPA_PLATFORM=offscreen build/bench/bench_gui_views

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "app/LiveChart.h"
#include "app/SensorTable.h"
#include "bench/QtBench.h"

namespace {

constexpr int kSeries = 15;
constexpr int kPoints = 1'000'000;
constexpr int kTableSensors = 255;

fw::SensorFacts Sensor(int i) {
  fw::SensorFacts sensor;
  sensor.name = "Sensor " + std::to_string(i + 1);
  sensor.serial = std::to_string(i + 1);
  sensor.options = fw::optAlarm;
  sensor.onChart = true;
  sensor.high = 30;
  sensor.low = 10;
  return sensor;
}

// A station polling every 2 s: a daily swing, a little noise, and now and then a sensor whose room heats
// up past its alarm limit for twenty minutes.
double Reading(int series, long cycle) {
  constexpr double kCyclesADay = 43200;
  const bool alarm = (cycle / 25000) % kSeries == series && cycle % 25000 < 600;
  return 20 + 6 * std::sin(2 * std::numbers::pi * cycle / kCyclesADay + series) +
         0.5 * std::sin(cycle / 37.0 + series) + (alarm ? 15 : 0);
}

// Built once: a chart holding 15 series of a million points, as after weeks of monitoring.
struct LoadedChart {
  LoadedChart() {
    chart.resize(1200, 600);
    chart.show();
    chart.PrepareChart(options);
    for (int i = 0; i < kSeries; ++i)
      sensors.push_back(Sensor(i));
    const auto start = std::chrono::steady_clock::now();
    for (long cycle = 0; cycle < kPoints; ++cycle)
      for (int i = 0; i < kSeries; ++i) {
        const bool error = cycle % 1009 == i;
        chart.AddChartPoint(sensors[static_cast<size_t>(i)], error ? fw::atError : fw::atNormal,
                            error ? -1300 : Reading(i, cycle));
      }
    fillSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cycles = kPoints;
    chart.Refresh();
  }

  void Cycle() {
    for (int i = 0; i < kSeries; ++i)
      chart.AddChartPoint(sensors[static_cast<size_t>(i)], fw::atNormal, Reading(i, cycles));
    ++cycles;
  }

  fw::ChartSettings options;
  fw::LiveChart chart;
  std::vector<fw::SensorFacts> sensors;
  long cycles = 0;
  double fillSeconds = 0;
};

// Built at its first use and released while the application still exists: a widget outliving it crashes
// the exit.
std::unique_ptr<LoadedChart> sharedChart;

LoadedChart& Loaded() {
  if (!sharedChart) sharedChart = std::make_unique<LoadedChart>();
  return *sharedChart;
}

void ReportMemory(benchmark::State& state, const LoadedChart& loaded) {
  size_t bytes = 0, points = 0;
  for (int i = 0; i < loaded.chart.SeriesCount(); ++i) {
    bytes += loaded.chart.History(i).MemoryBytes();
    points += loaded.chart.History(i).Count();
  }
  state.counters["bytes_per_point"] = static_cast<double>(bytes) / static_cast<double>(points);
  state.counters["fill_us_per_point"] = loaded.fillSeconds * 1e6 / (double(kSeries) * kPoints);
}

// One cycle's points for all 15 series, then the batched replot of the usual window.
void BM_AppendAndReplotUsualWindow(benchmark::State& state) {
  LoadedChart& loaded = Loaded();
  loaded.chart.Unzoom();
  for (auto _ : state) {
    loaded.Cycle();
    loaded.chart.Refresh();
  }
  ReportMemory(state, loaded);
}
BENCHMARK(BM_AppendAndReplotUsualWindow)->Unit(benchmark::kMillisecond);

// A replot of the whole range: 15 million points on screen.
void BM_ReplotWholeRange(benchmark::State& state) {
  LoadedChart& loaded = Loaded();
  loaded.chart.xAxis->setRange(0, static_cast<double>(loaded.cycles));
  loaded.chart.yAxis->setRange(0, 60);
  for (auto _ : state)
    loaded.chart.Refresh();
  loaded.chart.Unzoom();
}
BENCHMARK(BM_ReplotWholeRange)->Unit(benchmark::kMillisecond);

// One cycle's table updates for 255 sensors, every reading changed, and the repaint of the table.
void BM_TableCycle255(benchmark::State& state) {
  std::vector<fw::SensorFacts> sensors;
  for (int i = 0; i < kTableSensors; ++i)
    sensors.push_back(Sensor(i));
  fw::SensorTableModel model;
  const fw::TableStation station{.drawing = true, .sessionOpen = true, .running = true};
  model.SetStation(station);
  model.CreateObjLst(sensors);
  fw::SensorTable table(&model);
  table.resize(1000, 6000);  // every row on screen
  table.show();
  long cycle = 0;
  for (auto _ : state) {
    ++cycle;
    for (int i = 0; i < kTableSensors; ++i) {
      model.SetStation(station);  // as the main window does before every row
      model.UpdateRow(i, sensors[static_cast<size_t>(i)], Reading(i, cycle),
                      cycle % 50 == i ? fw::atHigh : fw::atNormal);
    }
    table.viewport()->repaint();
  }
}
BENCHMARK(BM_TableCycle255)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return fw::bench::RunWithQt(argc, argv, [] { sharedChart.reset(); });
}
