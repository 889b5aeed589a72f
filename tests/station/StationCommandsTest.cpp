// The per-sensor commands and the menu "Параметры", the low-alarm outputs, high and low actions sharing
// one port bit, and the chart title across midnight, all on a station over the simulated network.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "log/ReadingRules.h"
#include "station/SensorCommands.h"
#include "tests/station/StationFixture.h"

namespace fw {
namespace {

// The codes are kept shifted by kReadingOffset; with it taken off, they are what a reading in
// Celsius shows. They lie below absolute zero, so a status cannot pass for a temperature.
constexpr double kSwitchedOff = kErrSensorOff - kReadingOffset;    // -1410
constexpr double kSwitchedOn = kErrSensorOn - kReadingOffset;      // -1420
constexpr double kReadError = kErrSensorRead - kReadingOffset;     // -1300
constexpr double kNotFound = kErrSensorNotFound - kReadingOffset;  // -1007
constexpr uint32_t kRelayPort = 0x300;

// Enabled, alarm, log and sound option of a record, one letter each, '-' when off.
std::string Flags(const TSensorInfo& record) {
  const int32_t options = record.Params[prm::Options];
  return {record.Enabled ? 'E' : '-', options & optAlarm ? 'A' : '-', options & optLog ? 'L' : '-',
          options & optSound ? 'S' : '-'};
}

// Uses the enumerator as an index into EALS, so SensorFlag must keep the order Enabled, Alarm,
// Log, Sound from 0 on. Log switched off, for example, gives EA-S.
std::string FlagsWith(SensorFlag flag, bool on) {
  std::string flags = "EALS";
  if (!on) flags[static_cast<size_t>(flag)] = '-';
  return flags;
}

void Single(SensorCommands& commands, SensorFlag flag, int sensor) {
  switch (flag) {
    case SensorFlag::Enabled:
      return commands.SensorOnActionExecute(sensor);
    case SensorFlag::Alarm:
      return commands.AlarmOnActionExecute(sensor);
    case SensorFlag::Log:
      return commands.LogOnActionExecute(sensor);
    case SensorFlag::Sound:
      return commands.SoundOnActionExecute(sensor);
  }
}

// The sensor names and Celsius readings of a log file in the order they were written; the station must
// have let go of the file.
std::vector<std::pair<std::string, double>> LoggedReadings(const std::string& file) {
  TDSLog log;
  log.OnFilenameQuery = [&](TObject*, TLogType, std::string& name) { name = file; };
  log.SetOpenMode(logRead);
  log.SetOpen(true);
  std::vector<TLogItem> items;
  for (int i = 0; i < log.Count(); ++i)
    items.push_back(*log.Items(i));
  // Items need not come in the order of writing, so copies are sorted by Position, which leaves
  // the log's own list as it is.
  std::sort(items.begin(), items.end(),
            [](const TLogItem& a, const TLogItem& b) { return a.Position < b.Position; });
  std::vector<std::pair<std::string, double>> readings;
  for (const TLogItem& item : items)
    readings.emplace_back(item.Sensor->Name, ItemTemperature(item));
  return readings;
}

// The sensors are added while the fixture is built, but the station opens in Open, which a test
// calls itself, some once per case. At and Shown go through station, so they must not be used
// between station.reset() and the next Open.
class SensorCommandsTest : public StationTest {
 protected:
  void Open() {
    Prepare();
    OpenStation();
    ASSERT_EQ(station->Monitor.State(), msStopped);
    ASSERT_EQ(station->TempLst.Count(), 2);
  }
  const TSensorInfo& At(int position) const { return *station->TempLst.Items(position); }
  // The controller's last reading of the sensor as the window shows it in Celsius.
  double Shown(int position) const { return station->Tables.LastReading[position].InUnit(tfCelsius); }

  SimThermometer& a = Thermometer("A", 1, 20);
  SimThermometer& b = Thermometer("B", 2, 21);
};

struct FlagStep {
  const char* what;
  std::function<void(SensorCommands&, SensorFlag)> run;
  bool first, second;          // the flag of the sensors at positions 0 and 1 afterwards
  bool firstRead, secondRead;  // switching the sensor on or off (again) read it
};

TEST_F(SensorCommandsTest, EachFlagIsInvertedSetAndClearedAloneForOneOrAllSensors) {
  Open();
  SensorCommands& commands = station->Commands;
  auto all = [](GroupChange change) {
    return [change](SensorCommands& c, SensorFlag flag) { c.ChangeAll(flag, change); };
  };
  auto one = [](int sensor) {
    return [sensor](SensorCommands& c, SensorFlag flag) { Single(c, flag, sensor); };
  };
  // The steps build on each other and start with both flags on. Inverting the first gives off and
  // on, and inverting all turns that into on and off, so sensors are inverted one by one and not
  // set to a common value. Position 2 holds no sensor and changes nothing. The last step puts both
  // flags back on, because the next flag of the outer loop expects the rest of EALS intact.
  const FlagStep steps[] = {
      {"the first inverted", one(0), false, true, true, false},
      {"all inverted", all(GroupChange::Invert), true, false, true, true},
      {"all set", all(GroupChange::SetAll), true, true, true, true},
      {"all set again", all(GroupChange::SetAll), true, true, true, true},
      {"all cleared", all(GroupChange::ClearAll), false, false, true, true},
      {"all cleared again", all(GroupChange::ClearAll), false, false, true, true},
      {"the second inverted", one(1), false, true, false, true},
      {"a position without sensor", one(2), false, true, false, false},
      {"all set at the end", all(GroupChange::SetAll), true, true, true, true},
  };
  // A marker unlike the readings and codes expected here: if it is still there after a step, the
  // command did not read the sensor.
  constexpr double kUntouched = 12345;
  // Stopped: a sensor switched on shows "not yet read" until monitoring reads it.
  auto reading = [](bool read, bool on) { return !read ? kUntouched : on ? kSwitchedOn : kSwitchedOff; };
  for (SensorFlag flag : {SensorFlag::Enabled, SensorFlag::Alarm, SensorFlag::Log, SensorFlag::Sound}) {
    for (const FlagStep& step : steps) {
      station->Tables.LastReading[0] = station->Tables.LastReading[1] = Reading{.celsius = kUntouched};
      step.run(commands, flag);
      const std::string where = "flag " + std::to_string(static_cast<int>(flag)) + ", " + step.what;
      EXPECT_EQ(Flags(At(0)), FlagsWith(flag, step.first)) << where;
      EXPECT_EQ(Flags(At(1)), FlagsWith(flag, step.second)) << where;
      const bool enabling = flag == SensorFlag::Enabled;
      if (!enabling) {  // the rows' copies follow the records
        ASSERT_EQ(view.rowSensors.size(), 2u) << where;
        EXPECT_EQ(view.rowSensors[0].options, At(0).Params[prm::Options]) << where;
        EXPECT_EQ(view.rowSensors[1].options, At(1).Params[prm::Options]) << where;
      }
      EXPECT_EQ(Shown(0), reading(enabling && step.firstRead, step.first)) << where;
      EXPECT_EQ(Shown(1), reading(enabling && step.secondRead, step.second)) << where;
    }
  }
}

TEST_F(SensorCommandsTest, TrayCommandChoosesOneSensorOrNone) {
  Open();
  SensorCommands& commands = station->Commands;
  // Choosing the sensor already in the tray takes it out, which gives -1. Choosing another
  // replaces it with one command, as the step from 1 to 0 shows.
  const std::pair<int, int> steps[] = {{0, 0}, {0, -1}, {1, 1}, {0, 0}, {0, -1}};  // chosen, tray sensor
  for (auto [sensor, expected] : steps) {
    commands.TrayOnActionExecute(sensor);
    EXPECT_EQ(station->Tray.TraySensor(), expected) << "after choosing " << sensor;
    EXPECT_EQ(view.traySensor, expected) << "after choosing " << sensor;
  }
}

TEST_F(SensorCommandsTest, WithoutNetworkNoCommandChangesAnything) {
  Open();
  SensorCommands& commands = station->Commands;
  station->SessionError("Port lost");  // refuses the retry
  ASSERT_EQ(station->Monitor.State(), msNoNetwork);
  for (SensorFlag flag : {SensorFlag::Enabled, SensorFlag::Alarm, SensorFlag::Log, SensorFlag::Sound}) {
    // Both commands would switch the flag off from its starting state, so one that got through
    // could not undo the other and would show as a dash below.
    Single(commands, flag, 0);
    commands.ChangeAll(flag, GroupChange::ClearAll);
  }
  commands.TrayOnActionExecute(1);
  EXPECT_EQ(Flags(At(0)), "EALS");
  EXPECT_EQ(Flags(At(1)), "EALS");
  EXPECT_EQ(station->Tray.TraySensor(), -1);
}

enum class When { AfterMonitoring, WhileRunning };

struct SwitchingCase {
  const char* what;
  When when;
  bool enabledBefore;
  SimFaults faults;
  double reading;  // LastReading afterwards
};

TEST_F(SensorCommandsTest, SwitchingASensorReadsItAndSetsTheStatusRule) {
  // The command inverts enabledBefore, so true stands for switching off. A sensor switched on
  // while stopped shows the waiting code in place of a temperature or read error, whereas not
  // found is kept. While running, the result of the reading itself stays, such as 20.
  const SwitchingCase cases[] = {
      {"off while stopped", When::AfterMonitoring, true, {}, kSwitchedOff},
      {"off while running", When::WhileRunning, true, {}, kSwitchedOff},
      {"on while stopped, a temperature waits", When::AfterMonitoring, false, {}, kSwitchedOn},
      {"on while stopped, a read error waits", When::AfterMonitoring, false, {.stuck = true}, kSwitchedOn},
      {"on while stopped, not found stays", When::AfterMonitoring, false, {.absent = true}, kNotFound},
      {"on while running, read at once", When::WhileRunning, false, {}, 20},
      {"on while running, a read error stays", When::WhileRunning, false, {.stuck = true}, kReadError},
      {"on while running, not found stays", When::WhileRunning, false, {.absent = true}, kNotFound},
  };
  for (const SwitchingCase& c : cases) {
    // The faults of the previous case must go before Open, which expects two sensors in the list.
    // The new ones are set after it, so that an absent sensor is known to the station first and
    // fails later.
    a.ownFaults = {};
    Open();
    const int i = Position(station->TempLst, a);
    station->TempLst.Items(i)->Enabled = c.enabledBefore;
    a.ownFaults = c.faults;
    SensorCommands& commands = station->Commands;
    if (c.when == When::WhileRunning) {
      // The callback runs while monitoring is still on, so the command meets a running station. In
      // the other branch Monitor has returned and the station is stopped.
      Monitor(1, [&](int) { commands.SensorOnActionExecute(i); });
    } else {
      Monitor(1);
      commands.SensorOnActionExecute(i);
    }
    EXPECT_EQ(At(i).Enabled, !c.enabledBefore) << c.what;
    EXPECT_EQ(Shown(i), c.reading) << c.what;
    station.reset();
  }
}

struct LogCommandCase {
  const char* what;
  bool running;
  int32_t logOfA, logOfB;  // the sensors' log options before
  std::function<void(SensorCommands&, int a)> command;
  std::vector<std::string> written;  // sensors whose reading the command writes, "A" or "B"
};

TEST_F(SensorCommandsTest, LogSwitchedOnWhileRunningWritesTheReadingAtOnce) {
  auto single = [](SensorCommands& c, int sensor) { c.LogOnActionExecute(sensor); };
  auto all = [](GroupChange change) {
    return [change](SensorCommands& c, int) { c.ChangeAll(SensorFlag::Log, change); };
  };
  // SetAll writes both readings although B was logged already, while Invert writes A alone since
  // it turns B's log off. Switching off, or switching on while stopped, writes nothing.
  const LogCommandCase cases[] = {
      {"one switched on while running", true, 0, optLog, single, {"A"}},
      {"one switched off while running", true, optLog, optLog, single, {}},
      {"one switched on while stopped", false, 0, optLog, single, {}},
      {"all set while running: every sensor", true, 0, optLog, all(GroupChange::SetAll), {"A", "B"}},
      {"all inverted while running", true, 0, optLog, all(GroupChange::Invert), {"A"}},
      {"all cleared while running", true, optLog, optLog, all(GroupChange::ClearAll), {}},
  };
  for (const LogCommandCase& c : cases) {
    Open();
    // Log records carry the station's sensor names, so they are translated back to A and B. The
    // map is filled now, while the station's records still exist.
    std::map<std::string, std::string> nameOf;
    nameOf[Record(station->TempLst, a)->Name] = "A";
    nameOf[Record(station->TempLst, b)->Name] = "B";
    const int i = Position(station->TempLst, a);
    Record(station->TempLst, a)->Params[prm::Options] = optAlarm | c.logOfA;
    Record(station->TempLst, b)->Params[prm::Options] = optAlarm | c.logOfB;
    SensorCommands& commands = station->Commands;
    // The record count just before the command splits the log: entries from that index on were
    // written by the command or after it.
    int before = -1;
    auto command = [&] {
      before = station->Log.Log.RecordCount();
      c.command(commands, i);
    };
    Monitor(1, [&](int) {
      if (c.running) command();
    });
    if (!c.running) command();
    // The name has to be fetched before the reset destroys the station, and the reset has to come
    // before LoggedReadings, which needs the file released.
    const std::string file = station->Log.Log.GetFileName();
    station.reset();
    const auto readings = LoggedReadings(file);
    ASSERT_GE(static_cast<int>(readings.size()), before) << c.what;
    std::vector<std::string> written;
    for (size_t k = static_cast<size_t>(before); k < readings.size(); ++k) {
      written.push_back(nameOf[readings[k].first]);
      EXPECT_EQ(readings[k].second, written.back() == "A" ? 20 : 21) << c.what;
    }
    // The letters do not fix the order of the two sensors in the bank, so the names are compared
    // sorted.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, c.written) << c.what;
  }
}

TEST_F(SensorCommandsTest, NewLimitsRepaintTheRowAndARunningStationLogsTheReadingAtOnce) {
  struct Case {
    const char* what;
    bool running;
    int32_t options;
    size_t written;
  };
  const Case cases[] = {
      {"running, logged", true, optLog, 1},
      {"running, not logged", true, 0, 0},
      {"stopped, logged", false, optLog, 0},
  };
  for (const Case& c : cases) {
    Open();
    const int i = Position(station->TempLst, a);
    Record(station->TempLst, a)->Params[prm::Options] = c.options;
    size_t before = 0, after = 0;
    // Rows are cleared and records counted directly around SetLimits, so what the monitoring cycle
    // itself repaints and logs does not enter the result.
    auto newLimits = [&] {
      view.changedRows.clear();
      before = static_cast<size_t>(station->Log.Log.RecordCount());
      station->TempLst.SetLimits(i, 40, 5);
      after = static_cast<size_t>(station->Log.Log.RecordCount());
    };
    if (c.running)
      Monitor(1, [&](int) { newLimits(); });
    else
      newLimits();
    EXPECT_EQ(view.changedRows, std::vector<int>{i}) << c.what;
    EXPECT_EQ(after - before, c.written) << c.what;
    EXPECT_EQ(station->TempLst.GetLimits(i).first, 40) << c.what;
  }
}

// Sensor A drives two switches, B two port bits; each sees 20 (normal), 5 (low) and 35 (high) degrees.
class LowAlarmOutputTest : public StationTest {
 protected:
  static constexpr int32_t kHighBit = 1, kLowBit = 2;
  void SetUp() override {
    Prepare([&](TDS1820& sensors, TDS2405& switches, TPort& ports) {
      const int position = Position(sensors, a);
      // An action code of 1 goes with switches that name the sensor as their owner. Owners count
      // from 1, so position 0 is stored as owner 1.
      Record(sensors, a)->Params[prm::MaxAction] = 1;
      Record(sensors, a)->Params[prm::MinAction] = 1;
      Record(switches, highRelay)->Params[prm::MaxOwner] = position + 1;
      Record(switches, lowRelay)->Params[prm::MinOwner] = position + 1;
      ports.Add("Relays", kRelayPort, 32, false);
      // Port actions pack address and bit into one decimal number: 0x300 is 768, so bit 1 is
      // stored as 768001 and bit 2 as 768002.
      Record(sensors, b)->Params[prm::MaxAction] = kRelayPort * 1000 + kHighBit;
      Record(sensors, b)->Params[prm::MinAction] = kRelayPort * 1000 + kLowBit;
    });
    OpenStation();
  }
  bool Bit(int32_t bit) const { return (Register(kRelayPort) >> bit) & 1; }

  SimThermometer& a = Thermometer("A", 1, 20);
  SimThermometer& b = Thermometer("B", 2, 20);
  SimSwitch& highRelay = Switch("High", 10);
  SimSwitch& lowRelay = Switch("Low", 11);
};

TEST_F(LowAlarmOutputTest, BelowTheLowLimitSwitchesTheLowOutputUntilTheReadingIsBack) {
  struct Step {
    double celsius;
    bool high, low;
  };
  // The sequence includes low to high and high to low with no normal cycle between, where one
  // output must be released in the same cycle as the other is set.
  const std::vector<Step> steps = {{20, false, false}, {5, false, true},  {20, false, false},
                                   {5, false, true},   {35, true, false}, {5, false, true}};
  auto set = [&](double celsius) {
    SetCelsius(a, celsius);
    SetCelsius(b, celsius);
  };
  set(steps[0].celsius);
  Monitor(static_cast<int>(steps.size()), [&](int cycle) {
    // Cycles count from 1, so cycle - 1 indexes the step just measured and cycle the next one. The
    // outputs are already set when the callback runs; the temperature given at its end is for the
    // following cycle.
    const Step& step = steps[static_cast<size_t>(cycle - 1)];
    EXPECT_EQ(highRelay.output, step.high) << "cycle " << cycle;
    EXPECT_EQ(lowRelay.output, step.low) << "cycle " << cycle;
    EXPECT_EQ(Bit(kHighBit), step.high) << "cycle " << cycle;
    EXPECT_EQ(Bit(kLowBit), step.low) << "cycle " << cycle;
    if (cycle < static_cast<int>(steps.size())) set(steps[static_cast<size_t>(cycle)].celsius);
  });
  // The last step left the low output on, so these checks show that the end of monitoring releases
  // it.
  EXPECT_FALSE(lowRelay.output);
  EXPECT_FALSE(Bit(kLowBit));
}

class SharedPortBitTest : public StationTest {
 protected:
  // 768 * 1000 + 4 = 768004; SharedBit takes the bit number back out as the remainder by 1000,
  // which is 4.
  static constexpr int32_t kShared = kRelayPort * 1000 + 4;
  // Prepares and opens a station whose sensors at positions 0 and 1 get the given action codes.
  void Open(const std::pair<int32_t, int32_t>& first, const std::pair<int32_t, int32_t>& second) {
    // Which thermometer stands at position 0 is known only once the bank exists, so first_ and
    // second_ are assigned inside the callback and may be used after Open. The tests address
    // sensors through them because the outcome can depend on bank order.
    Prepare([&](TDS1820& sensors, TDS2405&, TPort& ports) {
      ports.Add("Relays", kRelayPort, 32, false);
      first_ = Position(sensors, x) == 0 ? &x : &y;
      second_ = first_ == &x ? &y : &x;
      for (auto [device, codes] : {std::pair{first_, first}, std::pair{second_, second}}) {
        Record(sensors, *device)->Params[prm::MaxAction] = codes.first;
        Record(sensors, *device)->Params[prm::MinAction] = codes.second;
      }
    });
    OpenStation();
    ASSERT_EQ(Position(station->TempLst, *first_), 0);
  }
  bool SharedBit() const { return (Register(kRelayPort) >> (kShared % 1000)) & 1; }

  SimThermometer& x = Thermometer("X", 1, 20);
  SimThermometer& y = Thermometer("Y", 2, 20);
  SimThermometer* first_ = nullptr;
  SimThermometer* second_ = nullptr;
};

TEST_F(SharedPortBitTest, OneSensorsHighAndLowActionHoldTheBitWhileEitherAlarmLasts) {
  struct Step {
    int32_t maxAction, minAction;
    std::vector<std::pair<double, bool>> readings;  // celsius, bit afterwards
  };
  // In the first case the bit stays on from 35 to 5, since the low action names the bit that the
  // high one held, and a normal 20 clears it. In the second, the final 5 follows a normal cycle
  // and has no action of its own, so the bit stays off.
  const Step cases[] = {
      {kShared, kShared, {{35, true}, {5, true}, {35, true}, {20, false}, {5, true}, {20, false}}},
      // Without a low port action a low alarm releases nothing: the high bit waits for a normal cycle.
      {kShared, 0, {{35, true}, {5, true}, {20, false}, {5, false}}},
  };
  for (const Step& c : cases) {
    // The second sensor has no actions and stays at 20 degrees, so it cannot disturb the bit.
    Open({c.maxAction, c.minAction}, {0, 0});
    SimThermometer& sensor = *first_;
    SetCelsius(sensor, c.readings[0].first);
    Monitor(static_cast<int>(c.readings.size()), [&](int cycle) {
      const size_t k = static_cast<size_t>(cycle - 1);
      EXPECT_EQ(SharedBit(), c.readings[k].second) << "min action " << c.minAction << ", cycle " << cycle;
      if (k + 1 < c.readings.size()) SetCelsius(sensor, c.readings[k + 1].first);
    });
    EXPECT_FALSE(SharedBit());  // Stop releases
    station.reset();
  }
}

struct TwoSensorCase {
  const char* what;
  std::pair<int32_t, int32_t> first, second;  // max and min action of the sensors at positions 0, 1
  double firstCelsius, secondCelsius;
  bool bit;
};

TEST_F(SharedPortBitTest, TwoSensorsOnOneBitTheLaterInBankOrderDecides) {
  constexpr int32_t s = kShared;
  // The sensor at position 1 can overwrite within the same cycle what the one at position 0 did.
  // With 35 and 20 the first sets the bit and the second, being normal, clears it; with 20 and 5
  // the second sets it.
  const TwoSensorCase cases[] = {
      {"first high, second normal releases", {s, 0}, {0, s}, 35, 20, false},
      {"first normal, second low sets", {s, 0}, {0, s}, 20, 5, true},
      {"first high, second low", {s, 0}, {0, s}, 35, 5, true},
      {"first low, second normal releases", {0, s}, {s, 0}, 5, 20, false},
      {"first normal, second high sets", {0, s}, {s, 0}, 20, 35, true},
      {"both normal", {s, 0}, {0, s}, 20, 20, false},
  };
  for (const TwoSensorCase& c : cases) {
    Open(c.first, c.second);
    SetCelsius(*first_, c.firstCelsius);
    SetCelsius(*second_, c.secondCelsius);
    // Starts as the opposite of the expected value, so a callback that does not run fails the
    // case. The bit must be sampled inside the callback, since stopping releases the output.
    bool bit = !c.bit;
    Monitor(1, [&](int) { bit = SharedBit(); });
    EXPECT_EQ(bit, c.bit) << c.what;
    station.reset();
  }
}

TEST_F(StationTest, ChartTitleIsReDatedOnceAtEachDayChange) {
  Thermometer("T", 1, 20);
  // Cycles six hours apart from noon fall at 12, 18, 0, 6, 12, 18 and 0 o'clock, which gives the
  // day numbers 0, 0, 1, 1, 1, 1, 2.
  Prepare({}, [](StationSettings& s) { s.Measurement.IntervalT = 6 * 3600; });  // starts at noon
  OpenStation();
  const int before = view.titlesDated;
  std::vector<int> days, titles;
  Monitor(7, [&](int) {
    days.push_back(static_cast<int>(std::floor(Today()) - kStartDay));
    titles.push_back(view.titlesDated - before);
  });
  // Confirms the timing first. The titles can then be compared with the days directly: one title
  // per midnight makes the running count equal to the day number, and a title per cycle would
  // outrun it.
  ASSERT_EQ(days, (std::vector<int>{0, 0, 1, 1, 1, 1, 2}));
  EXPECT_EQ(titles, days);
}

TEST_F(StationTest, AfterMidnightAResumeReDatesTheTitleAndAFreshStartDoesNot) {
  Thermometer("T", 1, 20);
  Prepare();
  OpenStation();
  constexpr uint32_t kHalfDay = 12 * 3600 * 1000;
  Monitor(1);
  // The clock moves from noon to midnight while the station is stopped, so the next Monitor call
  // starts on a new day.
  pump.Wait(kHalfDay);
  Monitor(1);
  EXPECT_EQ(view.titlesDated, 0) << "a fresh start prepares its chart with the date";

  station->Monitor.OnCycleEnd = [&](const std::vector<SensorReading>&) {
    station->Monitor.PauseActionExecute();
  };
  station->Monitor.StartActionExecute();
  ASSERT_EQ(station->Monitor.State(), msPaused);
  // A full day, so midnight is crossed whatever the hour of the pause.
  pump.Wait(2 * kHalfDay);
  Monitor(1);  // resumes
  EXPECT_EQ(view.titlesDated, 1) << "a resume keeps the chart of the day before";
}

}  // namespace
}  // namespace fw
