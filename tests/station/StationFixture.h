#pragma once
// A station on a simulated network, driven through a recording view with a fake clock: the ground for the
// end-to-end tests of the core.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/PortRegistersSimulated.h"
#include "net/TmexBusDriver.h"
#include "net/sim/SimNetworkOpener.h"
#include "net/sim/SimSwitch.h"
#include "net/sim/SimThermometer.h"
#include "station/SensorSearch.h"
#include "station/Station.h"
#include "tests/support/ScratchFolder.h"

namespace fw {

// Every role, recording what the station showed.
class RecordingView : public AllViewRoles {
 public:
  void CreateObjLst(const std::vector<SensorFacts>&, const StationState&) override { ++tableBuilds; }
  void UpdateRow(const SensorReading& reading, const StationState&) override {
    rowsWritten.push_back(reading.sensor);
  }
  void SensorChanged(int sensor, const SensorFacts&) override { changedRows.push_back(sensor); }
  void SensorsChanged(const std::vector<SensorFacts>& sensors) override { rowSensors = sensors; }
  void PrepareChart(TTempFormat, const StationSettings::ChartKeys&) override { ++chartsPrepared; }
  void ClearChart() override {
    ++chartsCleared;
    chartPoints.clear();
  }
  void SetChartTitle() override { ++titlesDated; }
  void AddChartPoint(const SensorReading& reading) override {
    chartPoints.push_back({reading.sensor, reading.value});
  }
  void ShowThermo(const SensorReading& reading) override { thermoSensor = reading.sensor; }
  void HideThermo() override { thermoSensor = -1; }
  void SetTrayPicture(TrayLook picture) override { trayPicture = picture; }
  void ShowTrayDigits(double value, int32_t colour) override {
    trayPicture = TrayLook::Digits;
    trayDigits = value;
    trayColour = colour;
  }
  void SetTrayHint(const std::string& hint) override { trayHint = hint; }
  void TraySensorChosen(int sensor) override { traySensor = sensor; }
  void MonitorStateChanged(TMonitorState state) override { states.push_back(state); }
  void SetPanelText(TStatusPanel panel, const std::string& text) override { panels[panel] = text; }
  void ShowSimplePanel(const std::string& text) override { simplePanel = text; }
  void ShowPanels() override { simplePanel.clear(); }
  void SetLed(LedState state) override { led = state; }
  void NoSensorWarning(const std::string& text) override { warnings.push_back(text); }
  // Answers at once, with the next of retryAnswers; none left: no answer.
  void AskRetry(const std::string& text, std::function<void(bool)> answered) override {
    retryQuestions.push_back(text);
    if (beforeRetry) beforeRetry();
    if (retryAnswers.empty()) return;
    const bool answer = retryAnswers.front();
    retryAnswers.pop_front();
    answered(answer);
  }
  void ShowOptions(const StationSettings& current, const std::vector<SensorFacts>& sensors, bool,
                   std::function<void(EditedOptions)> accepted) override {
    optionsSensors = sensors;
    if (optionsAnswer) accepted(EditedOptions{current, optionsReconnect, optionsChart});
  }

  struct Point {
    int sensor;
    Reading value;
  };
  int tableBuilds = 0, chartsPrepared = 0, chartsCleared = 0, titlesDated = 0;
  std::vector<int> rowsWritten;
  std::vector<int> changedRows;
  std::vector<SensorFacts> rowSensors;  // what the rows were last given of their sensors
  std::vector<Point> chartPoints;
  int thermoSensor = -1;
  TrayLook trayPicture = TrayLook::NoSensors;
  double trayDigits = 0;
  int32_t trayColour = 0;
  std::string trayHint;
  int traySensor = -1;
  std::vector<TMonitorState> states;  // every state the station told of, in turn
  std::map<int, std::string> panels;
  std::string simplePanel;
  std::optional<LedState> led;
  std::vector<std::string> warnings;
  std::vector<std::string> retryQuestions;
  std::deque<bool> retryAnswers;
  std::function<void()> beforeRetry;
  bool optionsAnswer = false;
  bool optionsReconnect = false;
  std::optional<std::vector<std::string>> optionsChart;
  std::vector<SensorFacts> optionsSensors;  // what the last options dialog was offered
};

class RecordingPlayer : public SoundPlayer {
 public:
  void Play(const std::string& file, bool loop) override { played.push_back({file, loop}); }
  void Stop() override { ++stops; }
  std::vector<std::pair<std::string, bool>> played;
  int stops = 0;
};

class StationTest : public ::testing::Test {
 protected:
  static constexpr double kStartDay = 46000.0;  // 2025-12-09

  StationTest() {
    paths = {folder.path / "station", folder.path / "share"};
    std::filesystem::create_directories(paths.Data());
    network->Environment().SetClock([this] { return double(pump.TickCount()) / 1000.0; });
  }

  TDateTime Today() { return kStartDay + 0.5 + double(pump.TickCount()) / 86400000.0; }

  SimThermometer& Thermometer(const std::string& name, uint64_t serial, double celsius, int th = 30,
                              int tl = 10, uint8_t family = 0x28) {
    auto device = std::make_unique<SimThermometer>(name, MakeRom(family, serial),
                                                   TemperatureProfile::Constant{celsius}, th, tl);
    return static_cast<SimThermometer&>(network->Add(std::move(device)));
  }
  SimSwitch& Switch(const std::string& name, uint64_t serial, bool on = false) {
    return static_cast<SimSwitch&>(
        network->Add(std::make_unique<SimSwitch>(name, MakeRom(0x05, serial), on)));
  }
  static void SetCelsius(SimThermometer& device, double celsius) {
    device.profile = TemperatureProfile::Constant{celsius};
  }

  std::unique_ptr<TmexDriver> Driver() {
    return std::make_unique<TmexBusDriver>(PortMap{}, std::make_unique<SimNetworkOpener>(network));
  }

  // Searches the network into the station's list files, lets the test link and adjust them, and writes
  // the settings (a 2 s interval, Celsius, sensor by sensor conversion).
  void Prepare(const std::function<void(TDS1820&, TDS2405&, TPort&)>& configure = {},
               const std::function<void(StationSettings&)>& adjust = {}) {
    auto driver = Driver();
    SearchedLists found(*driver, pump);
    ASSERT_TRUE(found.Search());
    if (configure) configure(found.Sensors, found.Switches, found.Ports);
    ASSERT_EQ(found.Save(paths.Data()), "");
    StationSettings settings;
    settings.Measurement.OverDrive = false;
    settings.LogFile.NewNameGroup = 0;  // one user file
    if (adjust) adjust(settings);
    ASSERT_TRUE(SettingsStore(paths).Save(settings));
  }

  AutostartEntry Autostart() const { return {folder.path / "autostart", folder.path / "frostwarden"}; }

  // `registersBefore` sets the port registers as the machine had them before the station started.
  Station& OpenStation(const std::function<void(SimulatedRegisters&)>& registersBefore = {}) {
    auto registerFile = std::make_unique<SimulatedRegisters>();
    registers = registerFile.get();
    if (registersBefore) registersBefore(*registerFile);
    StationHost host{paths,
                     Autostart(),
                     Driver(),
                     std::move(registerFile),
                     [this] { return Today(); },
                     [this](const PortMap& ports) { remappedPorts = ports; }};
    station = std::make_unique<Station>(std::move(host), pump, StationViews::Of(view), player);
    station->Open();
    return *station;
  }

  // Monitors until `cycles` cycles have ended; `afterCycle(n)` runs at the end of cycle n (1-based).
  void Monitor(int cycles, const std::function<void(int)>& afterCycle = {}) {
    int done = 0;
    station->Monitor.OnCycleEnd = [&](const std::vector<SensorReading>&) {
      ++done;
      if (afterCycle) afterCycle(done);
      if (done >= cycles) station->Monitor.StopActionExecute();
    };
    station->Monitor.StartActionExecute();
    station->Monitor.OnCycleEnd = nullptr;
  }

  uint32_t Register(uint32_t address) const { return registers->ReadLong(address); }

  // The bank's record of a simulated device.
  static TSensorInfo* Record(const TDeviceBank& bank, const SimDevice& device) {
    for (int i = 0; i < bank.Count(); ++i) {
      TSensorInfo* record = bank.Items(i);
      if (std::equal(device.Rom().begin(), device.Rom().end(), record->Rom.begin())) return record;
    }
    return nullptr;
  }
  static int Position(const TDeviceBank& bank, const SimDevice& device) {
    return bank.IndexOf(Record(bank, device));
  }
  size_t JournalCount(const std::string& event) const {
    size_t count = 0;
    for (size_t i = 0; i < station->Journal.Count(); ++i)
      count += station->Journal.Items(i)->Event == event;
    return count;
  }

  bool Journaled(const std::string& event, const std::string& extra = {}) const {
    for (size_t i = 0; i < station->Journal.Count(); ++i) {
      const EventEntry* entry = station->Journal.Items(i);
      if (entry->Event == event && (extra.empty() || entry->Extra == extra)) return true;
    }
    return false;
  }

  test::ScratchFolder folder;
  StationPaths paths;
  std::shared_ptr<SimNetwork> network = std::make_shared<SimNetwork>();
  FakeClockPump pump;
  RecordingView view;
  RecordingPlayer player;
  SimulatedRegisters* registers = nullptr;
  std::optional<PortMap> remappedPorts;  // the port map the options handed to the driver
  std::unique_ptr<Station> station;
};

}  // namespace fw
