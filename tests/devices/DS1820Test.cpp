#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "devices/DS1820.h"
#include "tests/devices/SimStation.h"

namespace fw {
namespace {

class Thermometers : public ::testing::Test {
 protected:
  Thermometers() { bank.Session = &station.session; }

  // Adds the simulated device to the bank and gives its position.
  int Known(const SimDevice& device) {
    bank.Add(RomWordsOf(device));
    return bank.IndexOfSerial(SerialTextOf(RomWordsOf(device)));
  }

  SimStation station;
  TDS1820 bank{station.pump};
  std::vector<int> errors;
};

struct SearchCase {
  const char* what;
  std::vector<int> families;  // devices on the network
  int known;                  // how many of them (from the first) the bank holds before
  int total;
  int added;
  std::set<std::string> newNames;
};

TEST_F(Thermometers, SearchCountsAndNamesNewSensors) {
  const SearchCase cases[] = {
      {"two new DS18B20 beside a known DS1820", {0x10, 0x28, 0x28}, 1, 3, 2, {"DS18B20_1", "DS18B20_2"}},
      {"switches are not thermometers", {0x28, 0x05, 0x10}, 0, 2, 2, {"DS1820_0", "DS18B20_1"}},
      {"nothing new", {0x10, 0x28}, 2, 2, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimStation net;
    TDS1820 sensors(net.pump);
    sensors.Session = &net.session;
    for (size_t k = 0; k < c.families.size(); ++k) {
      SimDevice& device = c.families[k] == 0x05 ? static_cast<SimDevice&>(net.Switch(100 + k))
                                                : net.Thermometer(c.families[k], 100 + k, 20.0);
      if (static_cast<int>(k) < c.known) sensors.Add(RomWordsOf(device));
    }
    net.Open();
    std::set<std::string> announced;
    sensors.OnAddSensor = [&](TObject*, TSensorInfo* record) {
      announced.insert(record->Name);
      EXPECT_NE(DescriptionText(*record), "Description unavailable");
    };
    int endTotal = -1, endAdded = -1;
    sensors.OnSearchEnd = [&](TObject*, int total, int added) {
      endTotal = total;
      endAdded = added;
    };
    int total = -1;
    EXPECT_EQ(sensors.Search(total), c.added);
    EXPECT_EQ(total, c.total);
    EXPECT_EQ(endTotal, c.total);
    EXPECT_EQ(endAdded, c.added);
    EXPECT_EQ(announced, c.newNames);
    EXPECT_EQ(sensors.Count(), c.known + c.added);
  }
}

TEST_F(Thermometers, DeletingTheLastSensorRestartsTheNames) {
  SimThermometer& device = station.Thermometer(0x28, 1, 20.0);
  station.Open();
  bank.Add({std::array<uint16_t, 8>{0x10, 9, 0, 0, 0, 0, 0, 0x33}});
  std::vector<std::string> deleted;
  bank.OnDeleteSensor = [&](TObject*, TSensorInfo* record) { deleted.push_back(record->Name); };
  EXPECT_FALSE(bank.Delete(1));
  EXPECT_TRUE(bank.Remove(bank.Items(0)));
  EXPECT_EQ(deleted, std::vector<std::string>{"DS1820_0"});
  int total;
  EXPECT_EQ(bank.Search(total), 1);
  EXPECT_EQ(bank.Items(0)->Name, "DS18B20_0");
  EXPECT_EQ(bank.IndexOfSerial(SerialTextOf(RomWordsOf(device))), 0);
  bank.Items(0)->Name = " Котёл ";
  EXPECT_EQ(bank.IndexOfName("котёл"), 0);
  EXPECT_EQ(bank.IndexOfName("  ", "КОТЁЛ"), 0);
  EXPECT_EQ(bank.IndexOfName("кот"), -1);
  EXPECT_EQ(bank.Items(1), nullptr);
  EXPECT_EQ(bank.Items(-1), nullptr);
}

TEST_F(Thermometers, CancelEndsTheWholeSearch) {
  for (uint64_t serial = 1; serial <= 3; ++serial) {
    station.Thermometer(0x10, serial, 20.0);
    station.Thermometer(0x28, serial, 20.0);
  }
  station.Open();
  int asked = 0;
  bank.OnSearchNext = [&](TObject*, bool& cancelled) {
    if (++asked == 2) cancelled = true;  // and left set
  };
  int endTotal = -1;
  bank.OnSearchEnd = [&](TObject*, int total, int) { endTotal = total; };
  int total;
  EXPECT_EQ(bank.Search(total), 1);
  EXPECT_EQ(total, 1);
  EXPECT_EQ(endTotal, 1);
  EXPECT_EQ(asked, 3);  // the second family's walk ends at its first device
}

TEST_F(Thermometers, SearchWithoutUsableSessionReportsIt) {
  station.Thermometer(0x10, 1, 20.0);
  for (bool attached : {false, true}) {
    bank.Session = attached ? &station.session : nullptr;  // attached, but never opened
    bank.OnError = [&](TObject*, TSensorInfo* item, int32_t code, const std::string& text) {
      EXPECT_EQ(item, nullptr);
      EXPECT_EQ(text, "Session not valid");
      errors.push_back(code);
    };
    int total = -1;
    EXPECT_EQ(bank.Search(total), kErrSessionNotValid);
    EXPECT_EQ(total, 0);
  }
  EXPECT_EQ(errors, (std::vector<int>{kErrSessionNotValid, kErrSessionNotValid}));
}

TEST_F(Thermometers, EmulationFillsAnEmptyBankOnly) {
  station.Thermometer(0x28, 1, 20.0);
  station.Open();
  bank.Emulation = true;
  int total;
  EXPECT_EQ(bank.Search(total), 255);
  EXPECT_EQ(total, 255);
  EXPECT_EQ(bank.Items(0)->Name, "DS1820_0");
  EXPECT_EQ(bank.Items(253)->Name, "DS1820_253");
  EXPECT_EQ(bank.Items(254)->Name, "DS18B20_254");
  EXPECT_EQ(bank.Search(total), 0);  // not empty any more: no simulated sensors, the real one is known
  EXPECT_EQ(total, 1);

  // Simulated sensors cost no traffic and no wait; their readings are random, some of them read errors.
  uint64_t before = station.pump.TickCount();
  EXPECT_EQ(bank.ConvertSensor(5), kStatusOk);
  EXPECT_EQ(station.pump.TickCount(), before);
  for (int i = 0; i < 50; ++i) {
    double value = bank.ReadTemperature(i);
    int status = bank.Items(i)->Data[kDataStatus];
    EXPECT_TRUE(status == kStatusOk || status == kErrSensorRead) << status;
    EXPECT_TRUE(status == kStatusOk ? value >= -128 && value <= 85 : value == -1300) << value;
  }
}

struct ResolutionCase {
  int family;
  double celsius;
  bool highResolution;
  TTempFormat format;
  double reading;
};

TEST_F(Thermometers, HighResolutionForBothFamilies) {
  const ResolutionCase cases[] = {
      {0x28, -10.125, true, tfCelsius, -10.125}, {0x28, -10.125, false, tfCelsius, -11.0},
      {0x28, 25.0625, true, tfCelsius, 25.0625}, {0x28, 25.0625, false, tfCelsius, 25.0},
      {0x10, 25.3, true, tfCelsius, 25.3125},    {0x10, 25.3, false, tfCelsius, 25.5},
      {0x10, -0.5, false, tfCelsius, -0.5},      {0x28, 100.0, true, tfFarenheit, 212.0},
      {0x10, 0.0, true, tfKelvin, 273.15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.family << std::dec << " " << c.celsius << " high "
                                    << c.highResolution);
    SimStation net;
    TDS1820 sensors(net.pump);
    sensors.Session = &net.session;
    sensors.HighResolution = c.highResolution;
    sensors.SetTempFormat(c.format);
    sensors.Add(RomWordsOf(net.Thermometer(c.family, 7, c.celsius)));
    net.Open();
    sensors.ConvertAll();
    EXPECT_DOUBLE_EQ(sensors.ReadTemperature(0), c.reading);
    EXPECT_EQ(sensors.Items(0)->Data[kDataStatus], kStatusOk);
  }
}

TEST_F(Thermometers, OneCycleFiresItsEventsInOrder) {
  int on = Known(station.Thermometer(0x10, 1, 21.0));
  int off = Known(station.Thermometer(0x28, 2, 22.0));
  station.Open();
  bank.Items(off)->Enabled = false;
  std::vector<std::string> events;
  auto name = [](TSensorInfo* record) { return record->Name; };
  bank.OnBeginConvert = [&](TObject*) { events.push_back("BeginConvert"); };
  bank.OnConvert = [&](TObject*, TSensorInfo* r) { events.push_back("Convert " + name(r)); };
  bank.OnEndConvert = [&](TObject*) { events.push_back("EndConvert"); };
  bank.OnBeginRead = [&](TObject*) { events.push_back("BeginRead"); };
  bank.OnTemperature = [&](TObject*, TSensorInfo* r, double t) {
    events.push_back("Temperature " + name(r) + " " + std::to_string(t));
  };
  bank.OnError = [&](TObject*, TSensorInfo* r, int32_t code, const std::string& text) {
    events.push_back("Error " + name(r) + " " + std::to_string(code) + " " + text);
  };
  bank.OnProgress = [&](TObject*, int percent) { events.push_back("Progress " + std::to_string(percent)); };
  bank.OnEndRead = [&](TObject*) { events.push_back("EndRead"); };
  bank.ConvertAll();
  bank.ReadAll();
  EXPECT_EQ(events, (std::vector<std::string>{
                        "BeginConvert", "Convert DS1820_0", "Convert DS18B20_1", "EndConvert", "BeginRead",
                        "Temperature DS1820_0 21.000000", "Progress 0", "Temperature DS18B20_1 -1410.000000",
                        "Error DS18B20_1 -1410 Sensor off", "Progress 50", "Progress 100", "EndRead"}));
  EXPECT_EQ(bank.AlarmState(on), atNormal);
  // Switched off and read: the stored status is negative, so the state is an error, not off.
  EXPECT_EQ(bank.AlarmState(off), atError);
}

TEST_F(Thermometers, ProgressRoundsHalvesToEven) {
  for (uint64_t serial = 1; serial <= 8; ++serial)
    Known(station.Thermometer(0x28, serial, 20.0));
  station.Open();
  std::vector<int> progress;
  bank.OnProgress = [&](TObject*, int percent) { progress.push_back(percent); };
  bank.ReadAll();
  EXPECT_EQ(progress, (std::vector<int>{0, 12, 25, 38, 50, 62, 75, 88, 100}));
}

TEST_F(Thermometers, AlarmStates) {
  int high = Known(station.Thermometer(0x28, 1, 30.0, 30, 10));
  int low = Known(station.Thermometer(0x10, 2, 10.0, 30, 10));
  int normal = Known(station.Thermometer(0x28, 3, 20.0, 30, 10));
  station.Open();
  bank.ConvertAll();
  bank.ReadAll();
  int neverRead = Known(station.Thermometer(0x28, 4, 20.0));
  bank.Items(neverRead)->Enabled = false;
  std::vector<TAlarmType> fired;
  bank.OnAlarm = [&](TObject*, TSensorInfo*, TAlarmType state) { fired.push_back(state); };
  EXPECT_EQ(bank.AlarmState(high), atHigh);
  EXPECT_EQ(bank.AlarmState(low), atLow);
  EXPECT_EQ(bank.AlarmState(normal), atNormal);
  EXPECT_EQ(bank.AlarmState(neverRead), atOff);
  EXPECT_EQ(bank.AlarmState(99), atError);  // no record: no event
  EXPECT_EQ(fired, (std::vector<TAlarmType>{atHigh, atLow, atNormal, atOff}));
}

TEST_F(Thermometers, PowerOnValueIsAReadErrorThatKeepsTheLimits) {
  SimThermometer& device = station.Thermometer(0x28, 1, 20.0, 45, -5);
  device.ownFaults.stuck = true;
  int i = Known(device);
  station.Open();
  bank.OnError = [&](TObject*, TSensorInfo*, int32_t code, const std::string& text) {
    errors.push_back(code);
    EXPECT_EQ(text, "Sensor read error");
  };
  bank.ConvertAll();
  EXPECT_EQ(bank.ReadTemperature(i), -1300);
  EXPECT_EQ(errors, std::vector<int>{-1300});
  EXPECT_EQ(bank.GetLimits(i), (std::pair<double, double>{45, -5}));
  EXPECT_EQ(bank.AlarmState(i), atError);
}

TEST_F(Thermometers, GetLimitsOfErrorAndNeverReadSensors) {
  SimThermometer& gone = station.Thermometer(0x10, 1, 20.0, 30, -10);
  int missing = Known(gone);
  int fresh = Known(station.Thermometer(0x10, 2, 20.0, 30, -10));
  int good = Known(station.Thermometer(0x10, 3, 20.0, 30, -10));
  station.Open();
  gone.ownFaults.absent = true;
  bank.SetTempFormat(tfFarenheit);
  bank.ReadTemperature(missing);
  bank.ReadTemperature(good);
  EXPECT_EQ(bank.GetLimits(missing), (std::pair<double, double>{-1007, -1007}));
  EXPECT_EQ(bank.GetLimits(fresh), (std::pair<double, double>{32, 32}));  // an all-zero Data: 0 °C
  EXPECT_EQ(bank.GetLimits(good), (std::pair<double, double>{86, 14}));
  EXPECT_EQ(bank.GetLimits(5), (std::pair<double, double>{-1000, -1000}));
}

struct LimitCase {
  const char* what;
  TTempFormat format;
  double high, low;
  std::array<uint8_t, 2> stored;  // TH, TL bytes in the sensor's EEPROM
  bool written;
};

TEST_F(Thermometers, SetLimitsWritesTheSensorsBytes) {
  const LimitCase cases[] = {
      {"Celsius", tfCelsius, 30, -10, {30, 246}, true},
      {"Fahrenheit, the same bytes", tfFarenheit, 86, 14, {30, 246}, true},
      {"Kelvin", tfKelvin, 303.15, 263.15, {30, 246}, true},
      {"halves to even", tfCelsius, 30.5, -10.5, {30, 246}, true},
      {"halves to even, upwards", tfCelsius, 31.5, -9.5, {32, 246}, true},
      {"extremes", tfCelsius, 127, -128, {127, 128}, true},
      {"out of a byte: refused", tfCelsius, 200, -10, {70, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int family : {0x10, 0x28}) {
      SimStation net;
      TDS1820 sensors(net.pump);
      sensors.Session = &net.session;
      SimThermometer& device = net.Thermometer(static_cast<uint8_t>(family), 1, 20.0, 70, 0, 0x1F);
      sensors.Add(RomWordsOf(device));
      net.Open();
      sensors.SetTempFormat(c.format);
      int changes = 0;
      sensors.OnChange = [&](TObject*, TSensorInfo*) { ++changes; };
      sensors.SetLimits(0, c.high, c.low);
      EXPECT_EQ(device.Eeprom()[0], c.stored[0]);
      EXPECT_EQ(device.Eeprom()[1], c.stored[1]);
      EXPECT_EQ(device.Eeprom()[2],
                family == 0x28 && c.written ? 0x7F : 0x1F);  // 12 bits for the 0x28 family
      EXPECT_EQ(changes, 1);
      // The re-read shows the sensor's limits.
      EXPECT_EQ(static_cast<uint8_t>(sensors.Items(0)->Data[2]), c.stored[0]);
    }
  }
}

TEST_F(Thermometers, SensorsThatStopAnsweringGiveTheirStatus) {
  SimThermometer& unplugged = station.Thermometer(0x28, 1, 20.0);
  SimThermometer& noisy = station.Thermometer(0x28, 2, 20.0);
  int a = Known(unplugged), b = Known(noisy);
  station.Open();
  bank.OnError = [&](TObject*, TSensorInfo*, int32_t code, const std::string&) { errors.push_back(code); };
  // Unplugged while its conversion waits: the read finds it missing.
  station.pump.OnYield = [&] { unplugged.ownFaults.absent = true; };
  EXPECT_EQ(bank.ConvertSensor(a), kStatusOk);
  station.pump.OnYield = nullptr;
  EXPECT_EQ(bank.ReadTemperature(a), -1007);
  EXPECT_EQ(bank.Items(a)->Data[kDataStatus], kErrSensorNotFound);
  noisy.ownFaults.crcErrorRate = 1.0;
  EXPECT_EQ(bank.ReadTemperature(b), -1007);
  noisy.ownFaults.absent = true;  // nothing answers the reset now
  EXPECT_EQ(bank.ConvertSensor(b), kErrSensorNotFound);
  EXPECT_EQ(errors, (std::vector<int>{-1007, -1007, kErrSensorNotFound}));

  // A closed session: the first driver call fails.
  station.session.SetActive(false);
  EXPECT_EQ(bank.ConvertSensor(b), kErrSensorNotFound);
  EXPECT_EQ(bank.ReadScratchpad(bank.Items(b)), kErrSensorNotFound);
  EXPECT_EQ(bank.WriteLimits(bank.Items(b), 30, 10), kErrGeneral);
}

TEST_F(Thermometers, AShortedNetworkStillEndsThePass) {
  Known(station.Thermometer(0x28, 1, 20.0));
  station.Open();
  station.network->Environment().faults.shorted = true;
  std::vector<int> sessionErrors;
  station.session.OnError = [&](TObject* sender, TSensorInfo*, int32_t code, const std::string& text) {
    EXPECT_EQ(sender, &bank);
    EXPECT_EQ(text, "1-Wire network shorted");
    sessionErrors.push_back(code);
  };
  std::vector<std::string> events;
  bank.OnBeginConvert = [&](TObject*) { events.push_back("BeginConvert"); };
  bank.OnTemperature = [&](TObject*, TSensorInfo*, double) { events.push_back("Temperature"); };
  bank.OnProgress = [&](TObject*, int p) { events.push_back("Progress " + std::to_string(p)); };
  bank.OnEndRead = [&](TObject*) { events.push_back("EndRead"); };
  bank.SkipFamily = true;
  bank.ConvertAll();
  bank.ReadAll();
  EXPECT_EQ(sessionErrors, (std::vector<int>{-400, -400}));
  EXPECT_EQ(events, (std::vector<std::string>{"Progress 100", "EndRead"}));
}

TEST_F(Thermometers, BroadcastConversionWaitsOnce) {
  SimThermometer& first = station.Thermometer(0x28, 1, 20.0);
  SimThermometer& second = station.Thermometer(0x10, 2, 20.0);
  Known(first);
  Known(second);
  station.Open();
  for (bool skipFamily : {true, false}) {
    SCOPED_TRACE(skipFamily);
    first.profile = TemperatureProfile::Constant{skipFamily ? 31.0 : 41.0};
    second.profile = TemperatureProfile::Constant{skipFamily ? 32.0 : 42.0};
    int converted = 0;
    bank.OnConvert = [&](TObject*, TSensorInfo*) { ++converted; };
    bank.SkipFamily = skipFamily;
    uint64_t before = station.pump.TickCount();
    bank.ConvertAll();
    EXPECT_EQ(station.pump.TickCount() - before, skipFamily ? 750u : 1500u);
    EXPECT_EQ(converted, skipFamily ? 0 : 2);
    EXPECT_DOUBLE_EQ(first.RegisterCelsius(), skipFamily ? 31.0 : 41.0);
    EXPECT_DOUBLE_EQ(second.RegisterCelsius(), skipFamily ? 32.0 : 42.0);
  }
}

TEST_F(Thermometers, ParasiteSensorsConvertAndKeepLimitsOnTheStrongPullUp) {
  SimThermometer& parasite = station.Thermometer(0x10, 1, -10.25, 30, 10);
  parasite.parasite = true;
  SimThermometer& external = station.Thermometer(0x28, 2, 21.0625);
  const int p = Known(parasite), e = Known(external);
  station.Open();
  auto armed = [&](uint8_t command) {
    return std::count(station.powered.begin(), station.powered.end(), command);
  };
  for (bool skipFamily : {true, false}) {
    SCOPED_TRACE(skipFamily);
    bank.SkipFamily = skipFamily;
    bank.ConvertAll();
    EXPECT_DOUBLE_EQ(bank.ReadTemperature(p), -10.25);
    EXPECT_DOUBLE_EQ(bank.ReadTemperature(e), 21.0625);
  }
  // One broadcast, then only the parasite-powered sensor of the two.
  EXPECT_EQ(armed(0x44), 2);
  bank.SetLimits(p, 25, -5);
  bank.SetLimits(e, 25, -5);
  EXPECT_EQ(armed(0x48), 1);
  EXPECT_EQ(station.powered.size(), 3u) << "a pull-up only for the conversions and the copy";
  EXPECT_EQ(parasite.Eeprom()[0], 25);
  EXPECT_EQ(external.Eeprom()[0], 25);
  EXPECT_EQ(bank.GetLimits(p), (std::pair<double, double>{25, -5}));
}

TEST_F(Thermometers, ANetworkOnExternalPowerConvertsReadsAndCopiesWithoutTheStrongPullUp) {
  Known(station.Thermometer(0x10, 1, 20.0));
  Known(station.Thermometer(0x28, 2, 20.0));
  station.Open();
  for (bool skipFamily : {true, false}) {
    bank.SkipFamily = skipFamily;
    bank.ConvertAll();
    bank.ReadAll();
  }
  bank.SetLimits(0, 25, -5);
  // Not even after the read block: nothing on the line works on the pull-up after it.
  EXPECT_TRUE(station.powered.empty());
  EXPECT_FALSE(bank.Power().Any());
}

TEST_F(Thermometers, PowerIsLearnedForEachSessionAndAfterEachSearch) {
  SimThermometer& first = station.Thermometer(0x28, 1, 20.0);
  const int i = Known(first);
  station.Open();
  bank.SkipFamily = true;
  bank.ConvertAll();
  EXPECT_FALSE(bank.Power().Any());
  // Wired for parasite power now: a new session finds it out.
  first.parasite = true;
  bank.ConvertAll();
  EXPECT_DOUBLE_EQ(bank.ReadTemperature(i), -1300);
  station.Open();
  bank.ConvertAll();
  EXPECT_TRUE(bank.Power().Needs(*bank.Items(i)));
  EXPECT_DOUBLE_EQ(bank.ReadTemperature(i), 20.0);
  // A parasite-powered sensor found by a search gets the pull-up at the next conversion.
  SimThermometer& second = station.Thermometer(0x10, 2, 21.5);
  second.parasite = true;
  int total = 0;
  EXPECT_EQ(bank.Search(total), 1);
  EXPECT_TRUE(bank.Power().Needs(*bank.Items(bank.IndexOfSerial(SerialTextOf(RomWordsOf(second))))));
  bank.SkipFamily = false;
  bank.ConvertAll();
  bank.ReadAll();
  EXPECT_DOUBLE_EQ(bank.ReadTemperature(1), 21.5);
}

TEST_F(Thermometers, WithoutAStrongPullUpAParasiteSensorIsToldOnceAndReadsAsAnError) {
  SimThermometer& parasite = station.Thermometer(0x10, 1, -10.25, 30, 10);
  parasite.parasite = true;
  const int p = Known(parasite), e = Known(station.Thermometer(0x28, 2, 21.0625));
  station.strongPullUp = false;
  station.Open();
  std::vector<std::string> told;
  bank.OnUnpowered = [&](TObject* sender, TSensorInfo* record) {
    EXPECT_EQ(sender, &bank);
    told.push_back(record->Name);
  };
  for (bool skipFamily : {true, false, true}) {
    bank.SkipFamily = skipFamily;
    bank.ConvertAll();
    EXPECT_DOUBLE_EQ(bank.ReadTemperature(p), -1300);  // the power-on 85 °C: a read error
    EXPECT_DOUBLE_EQ(bank.ReadTemperature(e), 21.0625);
  }
  bank.SetLimits(p, 25, -5);
  EXPECT_EQ(parasite.Eeprom()[0], 30);
  EXPECT_EQ(told, std::vector<std::string>{bank.Items(p)->Name});
}

TEST_F(Thermometers, LogReadingWritesChangedReadingsWhenAsked) {
  SimThermometer& device = station.Thermometer(0x28, 1, 20.0);
  station.Thermometer(0x28, 2, 20.0);  // keeps the network present when the first is gone
  int i = Known(device);
  RecordingLog log;
  station.session.SetSensorLog(&log);
  station.Open();
  TSensorInfo* record = bank.Items(i);
  auto cycle = [&](double celsius) {
    device.profile = TemperatureProfile::Constant{celsius};
    bank.ConvertAll();
    bank.ReadAll();
    bank.LogReading(record, true);
  };
  cycle(20.0);
  cycle(20.0);
  cycle(21.5);
  ASSERT_EQ(log.written.size(), 2u);
  EXPECT_EQ(log.written[1][0], 0x58);  // 21.5 °C = 0x0158
  EXPECT_EQ(log.written[1][kDataChanged], 1);

  bank.LogReading(record, false);  // every reading when not asked
  EXPECT_EQ(log.written.size(), 3u);
  device.ownFaults.absent = true;
  log.noWriteError = true;
  bank.ReadAll();
  bank.LogReading(record, false);
  log.open = false;
  log.noWriteError = false;
  bank.LogReading(record, false);
  bank.LogReading(nullptr, false);
  EXPECT_EQ(log.written.size(), 3u);
  log.open = true;
  bank.LogReading(record, true);  // the status changed to an error
  EXPECT_EQ(log.written.size(), 4u);
}

TEST_F(Thermometers, HandlersMayDeleteSensorsOrTheBankMidPass) {
  for (uint64_t serial = 1; serial <= 3; ++serial)
    Known(station.Thermometer(0x28, serial, 20.0));
  station.Open();
  int temperatures = 0;
  bank.OnTemperature = [&](TObject*, TSensorInfo*, double) { ++temperatures; };
  // The operator deletes the first sensor while it is being read.
  station.pump.OnYield = [&] {
    if (bank.Count() == 3 && station.pump.yields > 3) bank.Delete(0);
  };
  bank.ReadAll();
  EXPECT_EQ(bank.Count(), 2);
  EXPECT_EQ(temperatures, 2);  // the sensor in hand, and what is now at position 1

  // The bank itself is freed from a yield: the pass stops there.
  auto doomed = std::make_unique<TDS1820>(station.pump);
  doomed->Session = &station.session;
  for (uint64_t serial = 1; serial <= 3; ++serial)
    doomed->Add(RomWordsOf(*station.network->Devices()[serial - 1]));
  int readings = 0;
  doomed->OnTemperature = [&](TObject*, TSensorInfo*, double) { ++readings; };
  station.pump.yields = 0;
  station.pump.OnYield = [&] {
    if (station.pump.yields == 14) doomed.reset();  // inside the second sensor's read
  };
  doomed->ReadAll();
  EXPECT_EQ(doomed, nullptr);
  EXPECT_EQ(readings, 1);
}

}  // namespace
}  // namespace fw
