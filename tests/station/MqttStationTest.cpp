// The station publishing to a real mosquitto broker as the window runs it: its status follows monitoring
// through stop, pause and a lost network, a renamed sensor is announced again, and under a Russian
// desktop's locale every payload is still JSON with exact values.

#include <gmock/gmock.h>

#include <clocale>

#include "tests/station/StationFixture.h"
#include "tests/support/MqttPeers.h"

namespace fw {
namespace {

using namespace std::chrono_literals;
using test::WaitFor;
using ::testing::HasSubstr;
using Clock = std::chrono::steady_clock;

class MqttStationTest : public StationTest {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(test::kMosquitto)) GTEST_SKIP() << "mosquitto is not installed";
    broker = std::make_unique<test::Broker>(folder.path, "allow_anonymous true\n");
    listener = std::make_unique<test::Listener>(broker->port);
    ASSERT_TRUE(listener->Ready());
  }
  void PrepareMqtt(const std::function<void(StationSettings&)>& more = {}) {
    Prepare({}, [&](StationSettings& s) {
      s.Mqtt.Enabled = true;
      s.Mqtt.Host = "127.0.0.1";
      s.Mqtt.Port = broker->port;
      s.Mqtt.Prefix = "fw/t";
      if (more) more(s);
    });
  }
  // The payloads on the status topic as they came.
  std::vector<std::string> Statuses() {
    std::vector<std::string> seen;
    for (const auto& m : listener->On("fw/t/status"))
      seen.push_back(m.payload);
    return seen;
  }
  // Milliseconds from `since` to the first "offline" after it.
  int64_t OfflineAfter(Clock::time_point since) {
    int64_t ms = -1;
    EXPECT_TRUE(WaitFor([&] {
      for (const auto& m : listener->On("fw/t/status"))
        if (m.arrived >= since && m.payload == "offline") {
          ms = std::chrono::duration_cast<std::chrono::milliseconds>(m.arrived - since).count();
          return true;
        }
      return false;
    }));
    return ms;
  }
  // Whether the first "online" after `since` came after a reading of that time.
  bool OnlineAfterAFreshReading(Clock::time_point since) {
    bool reading = false;
    for (const auto& m : listener->Messages()) {
      if (m.arrived < since) continue;
      if (m.topic.rfind("fw/t/sensor/", 0) == 0) reading = true;
      if (m.topic == "fw/t/status" && m.payload == "online") return reading;
    }
    return false;
  }

  std::unique_ptr<test::Broker> broker;
  std::unique_ptr<test::Listener> listener;
};

TEST_F(MqttStationTest, StatusIsOfflineWheneverTheStationDoesNotMeasure) {
  SimThermometer& t = Thermometer("T", 1, 20);
  PrepareMqtt();
  OpenStation();
  EXPECT_TRUE(WaitFor([&] { return Statuses() == std::vector<std::string>{"offline"}; }))
      << "connected but not measuring yet";

  // Paused at the end of the second cycle.
  Clock::time_point paused;
  Monitor(3, [&](int cycle) {
    if (cycle == 2) {
      paused = Clock::now();
      station->Monitor.PauseActionExecute();
    }
  });
  const int64_t pause = OfflineAfter(paused);
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"offline", "online", "offline"}));

  // Resumed: online again at the end of the next cycle, after its readings; then stopped.
  const Clock::time_point resumed = Clock::now();
  Clock::time_point stopped;
  station->Monitor.OnCycleEnd = [&](const std::vector<SensorReading>&) {
    ASSERT_TRUE(WaitFor([&] { return Statuses().size() == 4; }));
    stopped = Clock::now();
    station->Monitor.StopActionExecute();
  };
  station->Monitor.PauseActionExecute();
  EXPECT_TRUE(OnlineAfterAFreshReading(resumed));
  const int64_t stop = OfflineAfter(stopped);

  // The network lost in the middle of a cycle: offline before the operator is even asked to retry.
  int64_t lost = -1;
  int cycles = 0;
  station->Monitor.OnCycleEnd = [&](const std::vector<SensorReading>&) { ++cycles; };
  Clock::time_point shorted;
  pump.OnYield = [&] {
    if (cycles != 1 || station->Monitor.State() != msRunning || t.ownFaults.shorted) return;
    t.ownFaults.shorted = true;
    shorted = Clock::now();
  };
  view.retryAnswers = {true};
  view.beforeRetry = [&] {
    pump.OnYield = nullptr;
    EXPECT_EQ(station->Monitor.State(), msNoNetwork);
    lost = OfflineAfter(shorted);
    t.ownFaults.shorted = false;
  };
  station->Monitor.StartActionExecute();
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"offline", "online", "offline", "online", "offline",
                                                  "online", "offline"}));
  RecordProperty("offline_after_pause_ms", std::to_string(pause));
  RecordProperty("offline_after_stop_ms", std::to_string(stop));
  RecordProperty("offline_after_network_loss_ms", std::to_string(lost));
  std::printf("offline seen after pause %lld ms, stop %lld ms, network loss %lld ms\n",
              static_cast<long long>(pause), static_cast<long long>(stop), static_cast<long long>(lost));
}

TEST_F(MqttStationTest, ARenamedSensorIsAnnouncedAgainWhileRunning) {
  SimThermometer& t = Thermometer("T", 1, 20);
  PrepareMqtt();
  OpenStation();
  ASSERT_TRUE(WaitFor([&] { return Statuses() == std::vector<std::string>{"offline"}; })) << "connected";
  TSensorInfo* record = Record(station->TempLst, t);
  const std::string named = record->Name;
  Monitor(4, [&](int cycle) {
    if (cycle == 2) {
      EXPECT_EQ(station->Manager.Rename(*record, "Freezer").outcome, RenameOutcome::Renamed);
    }
  });
  const std::string config = "homeassistant/sensor/frostwarden_" + record->SerialText + "/config";
  ASSERT_TRUE(WaitFor([&] { return listener->On(config).size() >= 2; }));
  std::this_thread::sleep_for(200ms);
  const auto configs = listener->On(config);
  ASSERT_EQ(configs.size(), 2u) << "sent once per change, not every cycle";
  EXPECT_THAT(configs[0].payload, HasSubstr(R"("name":")" + named + "\""));
  EXPECT_THAT(configs[1].payload, HasSubstr(R"("name":"Freezer")"));
  EXPECT_THAT(
      listener->Last("homeassistant/binary_sensor/frostwarden_" + record->SerialText + "_high/config"),
      HasSubstr(R"("name":"Freezer: )"));
}

// What the window publishes on a Russian desktop, read back by an independent JSON reader.
TEST_F(MqttStationTest, EveryPayloadIsJsonWithExactValuesUnderADecimalComma) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "ru_RU.UTF-8")) GTEST_SKIP() << "the ru_RU.UTF-8 locale is not installed";
  const std::vector<double> celsius = {-20.875, 12.375, 100.0625, -0.0625};
  for (size_t i = 0; i < celsius.size(); ++i)
    Thermometer("T" + std::to_string(i), i + 1, celsius[i], 125, -55);
  Switch("S", 20, true);
  PrepareMqtt([](StationSettings& s) { s.Measurement.TempFormat = tfFarenheit; });
  OpenStation();
  // Readings published before the broker took the connection would be lost, not queued.
  ASSERT_TRUE(WaitFor([&] { return Statuses() == std::vector<std::string>{"offline"}; }));
  Monitor(2);
  station->Close();
  std::setlocale(LC_ALL, before.c_str());

  ASSERT_TRUE(WaitFor(
      [&] { return listener->Last("fw/t/status") == "offline" && listener->Messages().size() > 20; }));
  std::vector<std::string> payloads;
  for (const auto& m : listener->Messages())
    if (m.topic != "fw/t/status" && !m.payload.empty()) payloads.push_back(m.payload);
  const std::vector<std::string> read = test::JsonReadBack(payloads);
  ASSERT_EQ(read.size(), payloads.size());
  std::vector<std::string> temperatures;
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].rfind("invalid", 0), std::string::npos) << payloads[i];
    const size_t at = read[i].find("\"temperature\":");
    if (at != std::string::npos)
      temperatures.push_back(read[i].substr(at + 14, read[i].find(',', at) - at - 14));
  }
  for (const char* value : {"-20.875", "12.375", "100.0625", "-0.0625"})
    EXPECT_EQ(std::count(temperatures.begin(), temperatures.end(), value), 2) << value;
}

}  // namespace
}  // namespace fw
