// The simulated network driven through the TMEX driver layer: search, selection, the thermometers'
// and switches' commands, and faults; directly, and through each adapter backend and its emulator.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "net/TmexBusDriver.h"
#include "net/TmexConst.h"
#include "net/sim/SimSwitch.h"
#include "net/sim/SimThermometer.h"
#include "tests/net/EmulatedAdapters.h"

namespace fw {
namespace {

using Scratchpad = std::array<uint8_t, 9>;

class SimNetworkTest : public ::testing::TestWithParam<Link> {
 protected:
  void SetUp() override {
    network->Environment().SetClock([this] { return now; });
    handle = driver.TMExtendedStartSession(1, PortTypeOf(GetParam()));
    ASSERT_GT(handle, 0) << driver.OpenProblem();
  }

  SimThermometer& Thermometer(uint8_t family, uint64_t serial, double celsius, int th = 70, int tl = 0) {
    auto device = std::make_unique<SimThermometer>("t" + std::to_string(serial), MakeRom(family, serial),
                                                   TemperatureProfile::Constant{celsius}, th, tl);
    return static_cast<SimThermometer&>(network->Add(std::move(device)));
  }
  SimSwitch& Switch(uint64_t serial, bool on = false) {
    return static_cast<SimSwitch&>(
        network->Add(std::make_unique<SimSwitch>("s" + std::to_string(serial), MakeRom(0x05, serial), on)));
  }

  std::vector<RomBytes> Search(int family = -1) {
    TMState state;
    if (family >= 0) {
      EXPECT_EQ(driver.TMFamilySearchSetup(handle, state, static_cast<int16_t>(family)), 1);
    }
    std::vector<RomBytes> found;
    while (driver.TMNext(handle, state) == 1) {
      TMRomWords words{};
      EXPECT_EQ(driver.TMRom(handle, state, words), 1);
      RomBytes rom;
      std::transform(words.begin(), words.end(), rom.begin(),
                     [](int16_t w) { return static_cast<uint8_t>(w); });
      found.push_back(rom);
      if (found.size() > 1000) break;
    }
    return found;
  }

  TMState Select(const RomBytes& rom) {
    TMState state;
    TMRomWords words;
    std::copy(rom.begin(), rom.end(), words.begin());
    EXPECT_EQ(driver.TMRom(handle, state, words), 1);
    return state;
  }

  // Match ROM, then a function command.
  void Command(const RomBytes& rom, uint8_t command) {
    TMState state = Select(rom);
    ASSERT_EQ(driver.TMAccess(handle, state), 1);
    driver.TMTouchByte(handle, command);
  }

  Scratchpad ReadScratchpad(const RomBytes& rom) {
    TMState state = Select(rom);
    EXPECT_EQ(driver.TMAccess(handle, state), 1);
    uint8_t block[10] = {0xBE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(driver.TMBlockStream(handle, block, 10), 10);
    Scratchpad pad;
    std::copy(block + 1, block + 10, pad.begin());
    return pad;
  }

  static bool CrcGood(const Scratchpad& pad) { return TmexDriver::TMCRC(8, pad.data(), 0, 0) == pad[8]; }

  void ConvertAll() {
    ASSERT_EQ(driver.TMTouchReset(handle), 1);
    driver.TMTouchByte(handle, 0xCC);
    driver.TMTouchByte(handle, 0x44);
  }

  double now = 0.0;
  std::shared_ptr<SimNetwork> network = std::make_shared<SimNetwork>();
  TmexBusDriver driver{PortMap{{{"COM1", "/dev/emulated"}}},
                       std::make_unique<LinkOpener>(GetParam(), network)};
  int32_t handle = 0;
};

TEST_P(SimNetworkTest, SearchFindsEveryDeviceOnceAmongSharedPrefixes) {
  // Serials that share long prefixes: neighbours differ in the lowest bits, in the top bit, or in one
  // bit in the middle, across all three families.
  std::set<RomBytes> placed;
  const uint8_t families[] = {0x10, 0x28, 0x05};
  std::mt19937_64 random(7);
  for (int i = 0; i < 60; ++i) {
    uint64_t serial = i < 20   ? uint64_t(i)
                      : i < 40 ? (uint64_t(1) << 47) | (i % 3)
                               : (uint64_t(1) << (i - 20)) | 5;
    uint8_t family = families[random() % 3];
    if (!placed.insert(MakeRom(family, serial)).second) continue;
    if (family == 0x05)
      Switch(serial);
    else
      Thermometer(family, serial, 20.0);
  }
  std::vector<RomBytes> found = Search();
  std::set<RomBytes> unique(found.begin(), found.end());
  EXPECT_EQ(found.size(), placed.size());
  EXPECT_EQ(unique, placed);
}

TEST_P(SimNetworkTest, FamilySearchFindsOnlyThatFamily) {
  for (uint64_t serial : std::initializer_list<uint64_t>{1, 2, 0x800000000000, 0x7FFFFFFFFFFF}) {
    Thermometer(0x10, serial, 20.0);
    Thermometer(0x28, serial, 20.0);
  }
  Switch(3);
  for (uint8_t family : {0x10, 0x28, 0x05}) {
    std::vector<RomBytes> found = Search(family);
    size_t expected = std::count_if(network->Devices().begin(), network->Devices().end(),
                                    [family](const auto& d) { return d->Family() == family; });
    EXPECT_EQ(found.size(), expected) << int(family);
    for (const RomBytes& rom : found)
      EXPECT_EQ(rom[0], family);
  }
  EXPECT_TRUE(Search(0x22).empty());
}

TEST_P(SimNetworkTest, PowerOnScratchpadsCarryAGoodCrc) {
  auto& b20 = Thermometer(0x28, 1, 20.0, 30, -10);
  auto& s20 = Thermometer(0x10, 2, 20.0, 30, -10);
  Scratchpad pad = ReadScratchpad(b20.Rom());
  EXPECT_EQ(pad, (Scratchpad{0x50, 0x05, 30, 0xF6, 0x7F, 0xFF, 0x0C, 0x10, pad[8]}));
  EXPECT_TRUE(CrcGood(pad));
  pad = ReadScratchpad(s20.Rom());
  EXPECT_EQ(pad, (Scratchpad{0xAA, 0x00, 30, 0xF6, 0xFF, 0xFF, 0x0C, 0x10, pad[8]}));
  EXPECT_TRUE(CrcGood(pad));
}

TEST_P(SimNetworkTest, ConversionsFollowEachFamilysResolution) {
  struct Case {
    uint8_t family;
    int resolution;
    double celsius;
    uint16_t reg;  // 0x28: the temperature register
    double read;   // what the station's formula makes of the scratchpad
  };
  const Case cases[] = {
      {0x28, 12, 25.0625, 0x0191, 25.0625},
      {0x28, 12, -10.125, 0xFF5E, -10.125},
      {0x28, 12, -55, 0xFC90, -55},
      {0x28, 12, 130, 0x07D0, 125},
      {0x28, 9, 25.3, 0x0198, 25.5},
      {0x28, 10, 25.3, 0x0194, 25.25},
      {0x28, 11, -0.1, 0xFFFE, -0.125},
      {0x10, 9, 25.0, 0, 25.0},
      {0x10, 9, 25.5, 0, 25.5},
      {0x10, 9, -0.5, 0, -0.5},
      {0x10, 9, 21.3125, 0, 21.3125},
      {0x10, 9, -10.25, 0, -10.25},
  };
  uint64_t serial = 100;
  for (const Case& c : cases) {
    auto device = std::make_unique<SimThermometer>("t", MakeRom(c.family, ++serial),
                                                   TemperatureProfile::Constant{c.celsius}, 70, 0,
                                                   static_cast<uint8_t>((c.resolution - 9) << 5));
    auto& t = static_cast<SimThermometer&>(network->Add(std::move(device)));
    EXPECT_EQ(t.ResolutionBits(), c.resolution);
    Command(t.Rom(), 0x44);
    Scratchpad pad = ReadScratchpad(t.Rom());
    EXPECT_TRUE(CrcGood(pad));
    std::vector<int16_t> data(pad.begin(), pad.begin() + 8);
    data.resize(kThermoDataSize);
    if (c.family == 0x28) {
      EXPECT_EQ(pad[1] << 8 | pad[0], c.reg) << c.celsius;
      EXPECT_DOUBLE_EQ(DS18B20Temperature(data, 0), c.read);
    } else {
      EXPECT_DOUBLE_EQ(DS1820Temperature(data, 0), c.read) << c.celsius;
    }
  }
}

TEST_P(SimNetworkTest, ProfilesAreSampledAtTheMomentOfConversion) {
  auto& ramp = Thermometer(0x28, 1, 0);
  ramp.profile = TemperatureProfile::Ramp{0, 100, 100};
  auto& sine = Thermometer(0x28, 2, 0);
  sine.profile = TemperatureProfile::Sine{10, 5, 100};
  now = 25;
  ConvertAll();
  EXPECT_DOUBLE_EQ(ramp.RegisterCelsius(), 25.0);
  EXPECT_DOUBLE_EQ(sine.RegisterCelsius(), 15.0);  // a quarter period in: the crest
  now = 50;                                        // no conversion: the register keeps the old sample
  EXPECT_DOUBLE_EQ(ramp.RegisterCelsius(), 25.0);
  ConvertAll();
  EXPECT_DOUBLE_EQ(ramp.RegisterCelsius(), 50.0);
  EXPECT_DOUBLE_EQ(sine.RegisterCelsius(), 10.0);
  now = 1000;
  ConvertAll();
  EXPECT_DOUBLE_EQ(ramp.RegisterCelsius(), 100.0);
}

TEST_P(SimNetworkTest, RandomWalkStaysWithinBoundsAndRepeatsWithTheSeed) {
  auto walk = [](unsigned seed) {
    SimEnvironment environment;
    environment.Seed(seed);
    TemperatureProfile profile(TemperatureProfile::RandomWalk{20, 2, 15, 24});
    std::vector<double> values;
    for (int i = 0; i < 200; ++i)
      values.push_back(profile.Sample(environment));
    return values;
  };
  std::vector<double> first = walk(3);
  EXPECT_EQ(first, walk(3));
  EXPECT_NE(first, walk(4));
  auto [low, high] = std::minmax_element(first.begin(), first.end());
  EXPECT_GE(*low, 15);
  EXPECT_LE(*high, 24);
  EXPECT_LT(*low, 18);  // it does move
}

TEST_P(SimNetworkTest, ConvertReportsBusyUntilTheConversionTimeHasPassed) {
  auto& t = Thermometer(0x28, 1, 20.0);
  Command(t.Rom(), 0x44);
  EXPECT_EQ(driver.TMTouchByte(handle, 0xFF), 0x00);
  now += 0.749;
  EXPECT_EQ(driver.TMTouchByte(handle, 0xFF), 0x00);
  now += 0.002;
  EXPECT_EQ(driver.TMTouchByte(handle, 0xFF), 0xFF);
}

TEST_P(SimNetworkTest, WriteCopyAndRecallLimits) {
  auto& b20 = Thermometer(0x28, 1, 20.0, 30, 10);
  auto& s20 = Thermometer(0x10, 2, 20.0, 30, 10);
  for (SimThermometer* t : {&b20, &s20}) {
    Command(t->Rom(), 0x4E);
    for (uint8_t byte : {0x28, 0xF6, 0x1F})
      driver.TMTouchByte(handle, byte);
    Scratchpad pad = ReadScratchpad(t->Rom());
    EXPECT_EQ(pad[2], 0x28);
    EXPECT_EQ(pad[3], 0xF6);
    EXPECT_EQ(pad[4], t == &b20 ? 0x1F : 0xFF);  // only the 0x28 family takes a configuration byte
    EXPECT_EQ(t->ResolutionBits(), 9);
    EXPECT_TRUE(CrcGood(pad));

    Command(t->Rom(), 0xB8);  // recall before copying: the EEPROM still holds the old limits
    EXPECT_EQ(ReadScratchpad(t->Rom())[2], 30);

    Command(t->Rom(), 0x4E);
    for (uint8_t byte : {0x19, 0x05, 0x5F})
      driver.TMTouchByte(handle, byte);
    Command(t->Rom(), 0x48);
    Command(t->Rom(), 0x4E);
    for (uint8_t byte : {0x00, 0x00, 0x7F})
      driver.TMTouchByte(handle, byte);
    Command(t->Rom(), 0xB8);
    Scratchpad pad2 = ReadScratchpad(t->Rom());
    EXPECT_EQ(pad2[2], 0x19);
    EXPECT_EQ(pad2[3], 0x05);
    EXPECT_EQ(t->Eeprom()[0], 0x19);
  }
  EXPECT_EQ(b20.ResolutionBits(), 11);
}

TEST_P(SimNetworkTest, ReadPowerSupplyTellsParasiteFromExternalPower) {
  auto& external = Thermometer(0x28, 1, 20.0);
  auto& parasite = Thermometer(0x10, 2, 20.0);
  parasite.parasite = true;
  Command(external.Rom(), 0xB4);
  EXPECT_EQ(driver.TMTouchByte(handle, 0xFF), 0xFF);
  Command(parasite.Rom(), 0xB4);
  EXPECT_EQ(driver.TMTouchByte(handle, 0xFF), 0x00);
}

TEST_P(SimNetworkTest, OnParasitePowerConversionAndCopyNeedTheStrongPullUpThroughout) {
  auto& t = Thermometer(0x28, 1, 20.0, 30, 10);
  t.parasite = true;
  struct Case {
    const char* what;
    bool primed;     // the strong pull-up armed to follow the command byte
    bool slotFirst;  // a read slot comes between the command and the pull-up
    double held;     // how long the pull-up lasts, in parts of the work's time
    bool done;
  };
  const Case cases[] = {
      {"held through the work", true, false, 1.0, true},
      {"no strong pull-up", false, false, 1.0, false},
      {"ended before the work was done", true, false, 0.5, false},
      {"switched on after a time slot", false, true, 1.0, false},
  };
  auto run = [&](const Case& c, uint8_t command, double seconds) {
    TMState state = Select(t.Rom());
    ASSERT_EQ(driver.TMAccess(handle, state), 1);
    if (c.primed) driver.TMOneWireLevel(handle, 0, 1, 2);
    driver.TMTouchByte(handle, command);
    if (c.slotFirst) {
      driver.TMTouchByte(handle, 0xFF);
      driver.TMOneWireLevel(handle, 0, 1, 0);
    }
    now += c.held * seconds;
    driver.TMOneWireLevel(handle, 0, 0, 0);
  };
  auto limits = [&](uint8_t th, uint8_t tl) {
    Command(t.Rom(), 0x4E);
    for (uint8_t byte : {th, tl, uint8_t{0x7F}})
      driver.TMTouchByte(handle, byte);
  };
  const bool pullUp = GetParam() != Link::DS9097E && GetParam() != Link::KernelW1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool done = c.done && pullUp;
    run(c, 0x44, 0.75);
    Scratchpad pad = ReadScratchpad(t.Rom());
    EXPECT_EQ(pad[1] << 8 | pad[0], done ? 20 * 16 : 85 * 16);
    limits(25, 5);
    run(c, 0x48, SimThermometer::CopySeconds);
    EXPECT_EQ(t.Eeprom()[0], done ? 25 : 30);
    // A device that ran out of power starts afresh: its limits come back from the EEPROM.
    EXPECT_EQ(ReadScratchpad(t.Rom())[2], done ? 25 : 30);
    limits(30, 10);
    run(cases[0], 0x48, SimThermometer::CopySeconds);
  }
}

TEST_P(SimNetworkTest, AlarmSearchFindsThermometersOutsideTheirLimits) {
  auto& hot = Thermometer(0x28, 1, 30.0, 30, 10);
  auto& fine = Thermometer(0x28, 2, 20.0, 30, 10);
  auto& cold = Thermometer(0x10, 3, 10.0, 30, 10);
  ConvertAll();
  for (auto [t, alarm] : {std::pair{&hot, 1}, std::pair{&fine, 0}, std::pair{&cold, 1}}) {
    TMState state = Select(t->Rom());
    EXPECT_EQ(driver.TMStrongAlarmAccess(handle, state), alarm) << t->Name();
    EXPECT_EQ(driver.TMStrongAccess(handle, state), 1);
  }
}

TEST_P(SimNetworkTest, SwitchTogglesOnlyOnAnAddressedAccess) {
  auto& sw = Switch(1);
  Thermometer(0x28, 2, 20.0);
  TMState state = Select(sw.Rom());
  EXPECT_EQ(driver.TMStrongAccess(handle, state), 1);
  EXPECT_EQ(driver.TMTouchByte(handle, 0xFF), 0xFF);  // off, the pin sensed high
  EXPECT_EQ(driver.TMStrongAlarmAccess(handle, state), 0);
  EXPECT_FALSE(sw.output);

  EXPECT_EQ(driver.TMAccess(handle, state), 1);
  EXPECT_TRUE(sw.output);
  EXPECT_EQ(driver.TMTouchByte(handle, 0xFF), 0x00);  // on: the output pulls the pin low
  EXPECT_EQ(driver.TMStrongAlarmAccess(handle, state), 1);
  EXPECT_EQ(driver.TMStrongAccess(handle, state), 1);
  EXPECT_TRUE(sw.output);

  ConvertAll();  // Skip ROM does not reach a DS2405
  EXPECT_TRUE(sw.output);
  EXPECT_EQ(driver.TMAccess(handle, state), 1);
  EXPECT_FALSE(sw.output);
  sw.inputHigh = false;
  EXPECT_EQ(driver.TMStrongAccess(handle, state), 1);
  EXPECT_EQ(driver.TMTouchByte(handle, 0xFF), 0x00);
}

TEST_P(SimNetworkTest, ReadRomOfTheOnlyDevice) {
  auto& t = Thermometer(0x28, 0x123456789ABC, 20.0);
  ASSERT_EQ(driver.TMTouchReset(handle), 1);
  driver.TMTouchByte(handle, 0x33);
  RomBytes rom;
  for (uint8_t& byte : rom)
    byte = static_cast<uint8_t>(driver.TMTouchByte(handle, 0xFF));
  EXPECT_EQ(rom, t.Rom());
  EXPECT_EQ(rom[7], TmexDriver::TMCRC(7, rom.data(), 0, 0));
}

TEST_P(SimNetworkTest, FaultsOfOneDevice) {
  auto& good = Thermometer(0x28, 1, 20.0);
  auto& stuck = Thermometer(0x28, 2, 20.0);
  auto& flaky = Thermometer(0x10, 3, 20.0);
  auto& absent = Thermometer(0x28, 4, 20.0);
  stuck.ownFaults.stuck = true;
  flaky.ownFaults.crcErrorRate = 1.0;
  absent.ownFaults.absent = true;
  ConvertAll();

  EXPECT_EQ(Search().size(), 3u);
  Scratchpad pad = ReadScratchpad(good.Rom());
  EXPECT_TRUE(CrcGood(pad));
  EXPECT_EQ(pad[0], 0x40);
  pad = ReadScratchpad(stuck.Rom());
  EXPECT_TRUE(CrcGood(pad));
  EXPECT_EQ((std::pair{pad[0], pad[1]}), (std::pair<uint8_t, uint8_t>{0x50, 0x05}));
  EXPECT_FALSE(CrcGood(ReadScratchpad(flaky.Rom())));
  pad = ReadScratchpad(absent.Rom());
  EXPECT_EQ(pad, (Scratchpad{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_FALSE(CrcGood(pad));
  TMState state = Select(absent.Rom());
  EXPECT_EQ(driver.TMStrongAccess(handle, state), 0);

  good.alarmingPresence = true;
  // A passive adapter and a kernel master see every presence pulse alike.
  const bool kernel = GetParam() == Link::KernelW1;
  EXPECT_EQ(driver.TMTouchReset(handle), GetParam() == Link::DS9097E || kernel ? 1 : 2);
  good.ownFaults.noPresence = stuck.ownFaults.noPresence = flaky.ownFaults.noPresence = true;
  EXPECT_EQ(driver.TMTouchReset(handle), 0);
  EXPECT_EQ(driver.TMSetup(handle), 1);
  absent.ownFaults = {.shorted = true};
  if (kernel) {
    // The kernel samples a shorted line as a presence pulse; the short shows only as zeros read back.
    EXPECT_EQ(driver.TMTouchReset(handle), 1);
    for (const RomBytes& rom : Search())
      EXPECT_EQ(rom, RomBytes{});
    return;
  }
  EXPECT_EQ(driver.TMTouchReset(handle), 3);
  EXPECT_EQ(driver.TMSetup(handle), 2);
  EXPECT_TRUE(Search().empty());
}

TEST_P(SimNetworkTest, CrcErrorsComeAtTheirRateAndRepeatWithTheSeed) {
  auto failures = [this](unsigned seed) {
    network->Environment().Seed(seed);
    std::vector<bool> failed;
    for (int i = 0; i < 400; ++i)
      failed.push_back(!CrcGood(ReadScratchpad(network->Devices()[0]->Rom())));
    return failed;
  };
  Thermometer(0x28, 1, 20.0);
  network->Environment().faults.crcErrorRate = 0.25;
  std::vector<bool> first = failures(11);
  EXPECT_EQ(first, failures(11));
  auto count = std::count(first.begin(), first.end(), true);
  EXPECT_GT(count, 60);
  EXPECT_LT(count, 140);
}

TEST_P(SimNetworkTest, NetworkWideShortAndAbsence) {
  Thermometer(0x28, 1, 20.0);
  network->Environment().faults.shorted = true;
  // The kernel samples a shorted line as a presence pulse.
  EXPECT_EQ(driver.TMTouchReset(handle), GetParam() == Link::KernelW1 ? 1 : 3);
  EXPECT_EQ(driver.TMTouchByte(handle, 0xFF), 0x00);
  network->Environment().faults = {.absent = true};
  EXPECT_EQ(driver.TMTouchReset(handle), 0);
  EXPECT_EQ(driver.TMTouchByte(handle, 0xFF), 0xFF);
}

TEST_P(SimNetworkTest, StrongPullUpFollowsTheByteItWasPrimedFor) {
  Thermometer(0x28, 1, 20.0);
  // A passive adapter has none; the w1 connector has none either: the kernel gives one only to its own
  // drivers.
  if (GetParam() == Link::DS9097E || GetParam() == Link::KernelW1) {
    EXPECT_EQ(driver.TMOneWireLevel(handle, 0, 1, 2), -3);
    EXPECT_EQ(driver.TMOneWireLevel(handle, 0, 1, 0), -3);
    EXPECT_EQ(driver.TMOneWireLevel(handle, 0, 0, 0), 0);
    return;
  }
  ASSERT_EQ(driver.TMTouchReset(handle), 1);
  driver.TMTouchByte(handle, 0xCC);
  EXPECT_EQ(driver.TMOneWireLevel(handle, 0, 1, 2), 1);
  EXPECT_EQ(network->level, PowerLevel::Normal);
  driver.TMTouchByte(handle, 0x44);
  EXPECT_EQ(network->level, PowerLevel::StrongPullUp);
  EXPECT_EQ(driver.TMOneWireLevel(handle, 0, 0, 0), 0);
  EXPECT_EQ(network->level, PowerLevel::Normal);
  EXPECT_EQ(driver.TMOneWireLevel(handle, 0, 1, 0), 1);
  EXPECT_EQ(network->level, PowerLevel::StrongPullUp);
  driver.TMTouchReset(handle);  // a reset ends it
  EXPECT_EQ(network->level, PowerLevel::Normal);
  EXPECT_EQ(driver.TMOneWireLevel(handle, 0, 2, 0), -3);  // no programming pulse here
}

TEST_P(SimNetworkTest, FamilyTextsOfTheDevicesFound) {
  Thermometer(0x10, 1, 20.0);
  Thermometer(0x28, 2, 20.0);
  Switch(3);
  for (const RomBytes& rom : Search()) {
    TMState state = Select(rom);
    uint8_t familyBytes[kFamilySpecBytes];
    std::fill(std::begin(familyBytes), std::end(familyBytes), 0xEE);
    EXPECT_EQ(driver.TMGetFamilySpec(handle, state, familyBytes), 1);
    EXPECT_TRUE(
        std::all_of(familyBytes, familyBytes + TSensorInfo::FeatureBytes, [](uint8_t b) { return b == 0; }));
    std::string text(reinterpret_cast<const char*>(familyBytes) + TSensorInfo::FeatureBytes);
    EXPECT_EQ(text, TmexBusDriver::FamilyDescription(rom[0]));
    EXPECT_EQ(text.rfind(rom[0] == 0x10   ? "DS1820/DS18S20 "
                         : rom[0] == 0x28 ? "DS18B20 "
                                          : "DS2405 ",
                         0),
              0u);
  }
  TMState unknown = Select(MakeRom(0x22, 1));
  uint8_t familyBytes[kFamilySpecBytes];
  EXPECT_EQ(driver.TMGetFamilySpec(handle, unknown, familyBytes), 0);
  EXPECT_TRUE(std::all_of(std::begin(familyBytes), std::end(familyBytes), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(driver.TMGetFamilySpec(handle + 1, unknown, familyBytes), -200);
}

INSTANTIATE_TEST_SUITE_P(Links, SimNetworkTest,
                         ::testing::Values(Link::Simulator, Link::DS9097U, Link::DS9097E, Link::DS1490,
                                           Link::KernelW1),
                         LinkName);

}  // namespace
}  // namespace fw
