// The station core on the simulated network: alarm outputs, sound and tray, statistics, logging, chart
// keeping, and the one cycle sequence.

#include <gmock/gmock.h>

#include "station/MqttMessages.h"
#include "station/OwSnapshot.h"
#include "tests/station/StationFixture.h"

namespace fw {
namespace {

// The two ports differ only in polarity. ExpectOutputs expects bit 3 of the plain port to be 1
// when the output is on, and bit 5 of the inverted port to be 0.
constexpr uint32_t kPlainPort = 0x300;
constexpr uint32_t kInvertedPort = 0x310;
constexpr int32_t kPlainBit = 3;
constexpr int32_t kInvertedBit = 5;

// Each of the three thermometers drives one kind of output on its high alarm: A the relay, B a
// plain port bit, C an inverted port bit. One change of temperature therefore exercises all three,
// and ExpectOutputs checks them together.
class AlarmOutputTest : public StationTest {
 protected:
  // The device members below are built before SetUp runs, so all four are already on the network
  // when Prepare searches it. A device added after this point would be missing from the station's
  // lists.
  void SetUp() override {
    Prepare([&](TDS1820& sensors, TDS2405& switches, TPort& ports) {
      Record(sensors, a)->Params[prm::MaxAction] = 1;
      // The owner is stored as the sensor's position plus one, so the sensor at position 0 is
      // written as 1.
      Record(switches, relay)->Params[prm::MaxOwner] = Position(sensors, a) + 1;
      ports.Add("Relays", kPlainPort, 32, false);
      ports.Add("Inverted relays", kInvertedPort, 32, true);
      // A port output is packed into one number as address * 1000 + bit: 0x300 is 768, which gives
      // 768003 here, and 0x310 is 784, which gives 784005 for sensor C.
      Record(sensors, b)->Params[prm::MaxAction] = kPlainPort * 1000 + kPlainBit;
      Record(sensors, c)->Params[prm::MaxAction] = kInvertedPort * 1000 + kInvertedBit;
    });
    OpenStation();
    // Opening alone must leave the station idle, because each test starts the monitoring itself.
    ASSERT_EQ(station->Monitor.State(), msStopped);
  }
  // The fixture's default limits are 30 and 10, so 35 puts all three sensors in high alarm and 20
  // brings them back to normal.
  void SetAll(double celsius) {
    for (SimThermometer* t : {&a, &b, &c})
      SetCelsius(*t, celsius);
  }
  void ExpectOutputs(bool on, const std::string& when) {
    EXPECT_EQ(relay.output, on) << when;
    EXPECT_EQ((Register(kPlainPort) >> kPlainBit) & 1, on ? 1u : 0u) << when;
    // The expected values are swapped for the inverted port: with the alarm on, bit 5 must read 0,
    // and a released output reads 1.
    EXPECT_EQ((Register(kInvertedPort) >> kInvertedBit) & 1, on ? 0u : 1u) << when;
  }

  // These references are initialised after the StationTest base, whose network they need, and the
  // network owns the devices behind them.
  SimThermometer& a = Thermometer("A", 1, 20);
  SimThermometer& b = Thermometer("B", 2, 20);
  SimThermometer& c = Thermometer("C", 3, 20);
  SimSwitch& relay = Switch("Relay", 10);
};

// The callback runs at the end of a cycle, so a temperature set there first shows in the next
// cycle's outputs. That is why each case checks the effect of the case before it: 35 set in cycle
// 1 is expected in cycle 2.
TEST_F(AlarmOutputTest, FollowTheReadingAndAreReleasedAtStop) {
  Monitor(4, [&](int cycle) {
    switch (cycle) {
      case 1:
        ExpectOutputs(false, "normal");
        SetAll(35);
        break;
      case 2:
        ExpectOutputs(true, "above the high limit");
        SetAll(20);
        break;
      case 3:
        ExpectOutputs(false, "back to normal");
        SetAll(35);
        break;
      // Cycle 4 is the last one. Monitor calls Stop only after this callback returns, so the
      // outputs must still be on here and released afterwards.
      default:
        ExpectOutputs(true, "above again");
    }
  });
  EXPECT_EQ(station->Monitor.State(), msStopped);
  ExpectOutputs(false, "after Stop");
}

// Close is called from inside the cycle-end handler, with the sequence still running. The Monitor
// helper would not do here: its Stop would come into play as well, and the release could not be
// put down to Close alone.
TEST_F(AlarmOutputTest, AreReleasedAtClose) {
  SetAll(35);
  bool closed = false;
  station->Monitor.OnCycleEnd = [&](const std::vector<SensorReading>&) {
    ExpectOutputs(true, "above the high limit");
    closed = station->Close();
  };
  station->Monitor.StartActionExecute();
  // Without this check the test could pass with the handler never called, since the outputs start
  // out released.
  EXPECT_TRUE(closed);
  ExpectOutputs(false, "after close");
}

// SetUp has already opened a station, which must go first. The leftovers are then planted by hand:
// the relay is switched on directly, the plain bit is set to 1 and the whole inverted word to 0,
// which is its "on" level. No cycle is run, so the release has to come from opening the station.
TEST_F(AlarmOutputTest, LeftOnByAKilledRunAreReleasedByTheNextStart) {
  // A run killed during an alarm leaves its outputs on and its lists naming them.
  station.reset();
  relay.output = true;
  OpenStation([](SimulatedRegisters& io) {
    io.WriteLong(kPlainPort, 1u << kPlainBit);
    io.WriteLong(kInvertedPort, 0);
  });
  ExpectOutputs(false, "after the restart");
  EXPECT_EQ(station->Monitor.State(), msStopped);
}

TEST_F(AlarmOutputTest, SensorWithoutAlarmOptionKeepsItsOutputsReleased) {
  // Only the alarm bit is masked out, leaving the other options as they were. The limits and
  // output links also stay, so 35 degrees would still trip them if the option were ignored.
  for (int i = 0; i < station->TempLst.Count(); ++i)
    station->TempLst.Items(i)->Params[prm::Options] &= ~optAlarm;
  SetAll(35);
  Monitor(2);
  EXPECT_FALSE(relay.output);
  EXPECT_EQ(station->Tray.Picture(), TrayLook::Ready);  // stopped
  EXPECT_EQ(station->Sound.Kind(), atNormal);
}

// The switch starts on and is linked to both alarms of the sensor, so every automatic path would
// have a reason to change it. It must survive the cycles, Stop and Close alike.
TEST_F(StationTest, HandSetSwitchIsNeverTouched) {
  SimThermometer& t = Thermometer("T", 1, 20);
  SimSwitch& manual = Switch("Manual", 10, true);
  Prepare([&](TDS1820& sensors, TDS2405& switches, TPort&) {
    TSensorInfo* sw = Record(switches, manual);
    sw->Params[prm::ManualState] = 1;
    sw->Params[prm::MaxOwner] = sw->Params[prm::MinOwner] = Position(sensors, t) + 1;
  });
  OpenStation();
  Monitor(3, [&](int cycle) {
    EXPECT_TRUE(manual.output) << cycle;
    // Cycle 1 reads 20, cycle 2 reads 35 and cycle 3 reads 0, so the switch is checked in the
    // normal, high and low states.
    SetCelsius(t, cycle == 1 ? 35 : 0);
  });
  EXPECT_TRUE(manual.output);
  EXPECT_TRUE(station->Close());
  EXPECT_TRUE(manual.output);
}

TEST_F(StationTest, ErrorBeatsAlarmForSoundAndTray) {
  SimThermometer& hot = Thermometer("Hot", 1, 35);
  SimThermometer& gone = Thermometer("Gone", 2, 20);
  Prepare();
  // The fault is set after Prepare, so the sensor is in the saved list but does not answer when
  // the station reads it.
  gone.ownFaults.absent = true;
  OpenStation();
  TrayLook trayPicture{};
  // The picture is copied during the cycle because Stop, which Monitor calls right afterwards,
  // changes the tray.
  Monitor(1, [&](int) { trayPicture = view.trayPicture; });
  EXPECT_EQ(station->Tables.LastReading[Position(station->TempLst, hot)].alarm, atHigh);
  EXPECT_EQ(station->Tables.LastReading[Position(station->TempLst, gone)].alarm, atError);
  EXPECT_EQ(station->Sound.Kind(), atError);
  // Two sensors are out of order, yet a single file is played for the whole cycle.
  EXPECT_EQ(player.played.size(), 1u);
  EXPECT_EQ(trayPicture, TrayLook::Error);
}

// Whatever unit the window shows, MQTT and the owserver get the sensor's own Celsius: converted for the
// window in Fahrenheit and back, -7 °C came out as -7.000000000000001.
TEST_F(StationTest, ReadingsLeaveTheCycleInExactCelsiusWhateverTheUnitShown) {
  SimThermometer& t = Thermometer("T", 1, -7.0);
  Prepare();
  OpenStation();
  station->TempLst.SetTempFormat(tfFarenheit);
  std::vector<SensorReading> readings;
  Monitor(1, [&](int) { readings = {station->Monitor.Reading(Position(station->TempLst, t))}; });
  ASSERT_EQ(readings.size(), 1u);
  EXPECT_EQ(readings[0].value.celsius, -7.0);
  // -7 * 1.8 + 32 = 19.4. The exact comparison is intended, as even a rounding error in the last
  // digit must show.
  EXPECT_EQ(readings[0].value.InUnit(tfFarenheit), 19.4);
  const MqttMessage message =
      MqttTopics({"fw/x", "x"}, "ha")
          .SensorReading(*station->TempLst.Items(0), readings[0].value, station->Texts, false);
  // The comma in the pattern pins the end of the number, so a payload with -7.000000000000001
  // would not match.
  EXPECT_THAT(message.payload, testing::HasSubstr("\"temperature\":-7,")) << message.payload;
  EXPECT_EQ(OwSnapshotOf(readings, station->TempLst, station->SwLst, 1).devices.at(0).celsius, -7.0);
}

TEST_F(StationTest, LastSensorInBankOrderDecidesAmongAlarms) {
  SimThermometer& first = Thermometer("First", 1, 35);
  SimThermometer& second = Thermometer("Second", 2, 0);
  Prepare();
  OpenStation();
  // The order in the bank comes from the search, not from the order of the Thermometer calls, so
  // it is looked up. If First stands before Second, the low alarm of Second (0 degrees) is the
  // last one and decides.
  const bool firstIsFirst = Position(station->TempLst, first) < Position(station->TempLst, second);
  const int expected = firstIsFirst ? atLow : atHigh;
  TrayLook trayPicture{};
  Monitor(1, [&](int) { trayPicture = view.trayPicture; });
  EXPECT_EQ(station->Sound.Kind(), expected);
  EXPECT_EQ(trayPicture, expected == atLow ? TrayLook::Low : TrayLook::High);
}

TEST_F(StationTest, StatisticsLineOrSensorText) {
  SimThermometer& cool = Thermometer("Cool", 1, 20);
  Thermometer("Warm", 2, 25);
  // 99 is never meant to be read. Were the absent sensor counted, the maximum would be 99 rather
  // than 25, and the average would not be (20 + 25) / 2 = 22.5.
  SimThermometer& gone = Thermometer("Gone", 3, 99);
  Prepare([&](TDS1820& sensors, TDS2405&, TPort&) {
    for (int i = 0; i < sensors.Count(); ++i)
      sensors.Items(i)->Params[prm::ViewFlags] = 0;
  });
  gone.ownFaults.absent = true;
  OpenStation();
  std::string line;
  Monitor(1, [&](int) { line = view.panels[spEvent]; });
  auto t = [](double v) { return FormatTemperature(tfCelsius, 3, v); };
  EXPECT_EQ(line, "Макс.t " + t(25) + " Мин.t " + t(20) + " Сред.t " + t(22.5));

  // With the view flags of all sensors at 0 the panel shows the statistics. Giving one sensor the
  // status bar flag makes its own text appear there.
  station->TempLst.Items(Position(station->TempLst, cool))->Params[prm::ViewFlags] = vfStatusBar;
  Monitor(1, [&](int) { line = view.panels[spEvent]; });
  EXPECT_NE(line.find(" Датчик \"" + Record(station->TempLst, cool)->Name + "\" : " + t(20)),
            std::string::npos)
      << line;
}

// The counts are running totals, one entry for each of the three cycles.
struct LoggingCase {
  bool alwaysRb;
  std::vector<int> recordsAfterCycle;
};

TEST_F(StationTest, LogsEveryReadingOnStartThenOnlyChanges) {
  SimThermometer& one = Thermometer("One", 1, 20);
  Thermometer("Two", 2, 21);
  // With two sensors the first cycle logs 2 records. Cycle 2 brings no change and cycle 3 only the
  // new value of One, hence 2, 2, 3; with AlwaysRb each cycle adds both, hence 2, 4, 6.
  for (const LoggingCase& c : {LoggingCase{false, {2, 2, 3}}, LoggingCase{true, {2, 4, 6}}}) {
    // The previous case left this sensor at 22, so it is put back before the station opens.
    SetCelsius(one, 20);
    Prepare({}, [&](StationSettings& s) { s.LogFile.AlwaysRb = c.alwaysRb; });
    OpenStation();
    // Both cases use the same folder, so the records are counted from what the log already holds.
    const int before = station->Log.Log.RecordCount();
    std::vector<int> counts;
    Monitor(3, [&](int cycle) {
      counts.push_back(station->Log.Log.RecordCount() - before);
      // The change is made after cycle 2 has been counted, so it belongs to cycle 3.
      if (cycle == 2) SetCelsius(one, 22);
    });
    EXPECT_EQ(counts, c.recordsAfterCycle) << "AlwaysRb " << c.alwaysRb;
    station.reset();
  }
}

TEST_F(StationTest, PauseKeepsTheChartAndStopClearsIt) {
  Thermometer("One", 1, 20);
  Prepare();
  OpenStation();
  // The handler pauses after each cycle, so Start and the later resume each return after exactly
  // one cycle and add one chart point.
  station->Monitor.OnCycleEnd = [&](const std::vector<SensorReading>&) {
    station->Monitor.PauseActionExecute();
  };
  station->Monitor.StartActionExecute();
  EXPECT_EQ(station->Monitor.State(), msPaused);
  EXPECT_EQ(view.led, LedState::Paused);
  EXPECT_EQ(view.chartsPrepared, 1);
  EXPECT_EQ(view.chartPoints.size(), 1u);
  station->Monitor.PauseActionExecute();  // resumes
  EXPECT_EQ(view.chartsPrepared, 1);
  EXPECT_EQ(view.chartsCleared, 0);
  EXPECT_EQ(view.chartPoints.size(), 2u);
  station->Monitor.StopActionExecute();
  EXPECT_EQ(view.chartsCleared, 1);
  EXPECT_TRUE(view.chartPoints.empty());
  // A start after Stop prepares the chart anew, unlike the resume above, which kept the count at
  // 1.
  Monitor(1);
  EXPECT_EQ(view.chartsPrepared, 2);
}

// Start is still on the stack when the pump's yield hook pauses and resumes. The resume must
// return without running cycles itself, and the outer call then carries on until the third cycle
// stops it.
TEST_F(StationTest, StartDuringTheWaitEndsTheOldSequenceAndBeginsACycleAtOnce) {
  Thermometer("One", 1, 20);
  Prepare();
  OpenStation();
  int cycles = 0;
  int cyclesWhenResumeReturned = -1;
  uint64_t resumedAt = 0, nextCycleAt = 0;
  station->Monitor.OnCycleEnd = [&](const std::vector<SensorReading>&) {
    ++cycles;
    if (cycles == 2) nextCycleAt = pump.TickCount();
    if (cycles == 3) station->Monitor.StopActionExecute();
  };
  pump.OnYield = [&] {
    // The zero check on resumedAt makes this happen once. The clock condition holds it back until
    // 2300 ms have passed on the fake clock, after the end of the first cycle.
    if (cycles == 1 && resumedAt == 0 && station->Monitor.State() == msRunning &&
        pump.TickCount() > 1500 + 800) {
      station->Monitor.PauseActionExecute();
      station->Monitor.PauseActionExecute();  // resume inside the wait
      cyclesWhenResumeReturned = cycles;
      resumedAt = pump.TickCount();
    }
  };
  station->Monitor.StartActionExecute();
  pump.OnYield = nullptr;
  EXPECT_EQ(cyclesWhenResumeReturned, 1);  // the resume did not run cycles of its own inside the wait
  EXPECT_EQ(cycles, 3);
  // The new cycle began at once: one conversion wait (750 ms per sensor) after the resume, not the rest
  // of the old interval plus that.
  EXPECT_LE(nextCycleAt - resumedAt, 750u + 200u);
}

TEST_F(StationTest, StopDuringTheWaitLetsThePendingConversionRunWithoutReadPass) {
  Thermometer("One", 1, 20);
  Prepare();
  OpenStation();
  int cycles = 0;
  station->Monitor.OnCycleEnd = [&](const std::vector<SensorReading>&) { ++cycles; };
  bool stopped = false;
  pump.OnYield = [&] {
    // The flag keeps later yields from calling Stop again while the outer Start is unwinding.
    if (cycles == 1 && !stopped) {
      stopped = true;
      station->Monitor.StopActionExecute();
    }
  };
  station->Monitor.StartActionExecute();
  pump.OnYield = nullptr;
  // A second cycle end would mean that the conversion begun before Stop had still been followed by
  // a read pass.
  EXPECT_EQ(cycles, 1);
  EXPECT_EQ(station->Monitor.State(), msStopped);
  EXPECT_FALSE(station->Actions.Enabled(StopAction));
}

}  // namespace
}  // namespace fw
