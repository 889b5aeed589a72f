// The description file of a simulated network: what it builds and how it names every mistake.

#include <gtest/gtest.h>

#include "net/sim/SimNetworkFile.h"
#include "net/sim/SimSwitch.h"
#include "net/sim/SimThermometer.h"

namespace fw {
namespace {

TEST(SimNetworkFile, BuildsTheDevicesItDescribes) {
  SimNetworkLoad load = ParseSimNetwork(R"(
; comment
[network]
seed = 5
crc_error = 0.1

[Office]          ; a DS18B20
family = 28
serial = 16A0C2F
temperature = ramp 10 20 60
th = 30
tl = -10
resolution = 10
parasite = yes
stuck = yes

[Porch]
Family = 10
SERIAL = ABC
temperature = -3.5
presence = no
alarm_presence = yes

[Lamp]
family = 05
serial = 1
output = on
input = low
short = yes
absent = yes
)",
                                        "net.ini");
  ASSERT_TRUE(load.network) << load.error;
  SimNetwork& network = *load.network;
  ASSERT_EQ(network.Devices().size(), 3u);
  EXPECT_DOUBLE_EQ(network.Environment().faults.crcErrorRate, 0.1);

  auto* office = dynamic_cast<SimThermometer*>(network.Find("Office"));
  ASSERT_TRUE(office);
  EXPECT_EQ(office->Rom(), MakeRom(0x28, 0x16A0C2F));
  EXPECT_EQ(office->Eeprom()[0], 30);
  EXPECT_EQ(office->Eeprom()[1], 0xF6);
  EXPECT_EQ(office->ResolutionBits(), 10);
  EXPECT_TRUE(office->parasite);
  EXPECT_TRUE(office->ownFaults.stuck);
  EXPECT_DOUBLE_EQ(office->Faults().crcErrorRate, 0.1);  // from the network
  const auto* ramp = std::get_if<TemperatureProfile::Ramp>(&office->profile.GetShape());
  ASSERT_TRUE(ramp);
  EXPECT_DOUBLE_EQ(ramp->to, 20);

  auto* porch = dynamic_cast<SimThermometer*>(network.Find("Porch"));
  ASSERT_TRUE(porch);
  EXPECT_EQ(porch->Family(), 0x10);
  EXPECT_TRUE(porch->ownFaults.noPresence);
  EXPECT_TRUE(porch->alarmingPresence);
  EXPECT_EQ(porch->Eeprom()[0], 70);  // the default limits
  EXPECT_DOUBLE_EQ(std::get<TemperatureProfile::Constant>(porch->profile.GetShape()).value, -3.5);

  auto* lamp = dynamic_cast<SimSwitch*>(network.Find("Lamp"));
  ASSERT_TRUE(lamp);
  EXPECT_TRUE(lamp->output);
  EXPECT_FALSE(lamp->inputHigh);
  EXPECT_TRUE(lamp->ownFaults.shorted && lamp->ownFaults.absent);
}

TEST(SimNetworkFile, ProfilesOfEveryShape) {
  SimNetworkLoad load = ParseSimNetwork(
      "[a]\nfamily=28\nserial=1\ntemperature=sine 10 2 60\n"
      "[b]\nfamily=28\nserial=2\ntemperature=walk 5 1\n"
      "[c]\nfamily=28\nserial=3\ntemperature=WALK 5 1 0 9\n"
      "[d]\nfamily=28\nserial=4\ntemperature=constant 7\n",
      "p.ini");
  ASSERT_TRUE(load.network) << load.error;
  auto shape = [&](const char* name) {
    return dynamic_cast<SimThermometer*>(load.network->Find(name))->profile.GetShape();
  };
  EXPECT_DOUBLE_EQ(std::get<TemperatureProfile::Sine>(shape("a")).period, 60);
  EXPECT_DOUBLE_EQ(std::get<TemperatureProfile::RandomWalk>(shape("b")).high, 125);
  EXPECT_DOUBLE_EQ(std::get<TemperatureProfile::RandomWalk>(shape("c")).high, 9);
  EXPECT_DOUBLE_EQ(std::get<TemperatureProfile::Constant>(shape("d")).value, 7);
}

TEST(SimNetworkFile, EveryMistakeNamesFileLineAndProblem) {
  const std::pair<const char*, const char*> cases[] = {
      {"family = 28\n", "bad.ini:1: 'family = 28' before the first section"},
      {"[a\nfamily=28\n", "bad.ini:1: section header without ']'"},
      {"[ ]\n", "bad.ini:1: section without a name"},
      {"[a]\nfamily\n", "bad.ini:2: expected KEY = VALUE or [SECTION]"},
      {"[a]\nserial=1\n", "bad.ini:1: [a] has no family"},
      {"[a]\nfamily=28\n", "bad.ini:1: [a] has no serial"},
      {"[a]\nfamily=22\nserial=1\n", "bad.ini:2: bad value '22' for 'family': expected 10, 28 or 05"},
      {"[a]\nfamily=28\nserial=1\ntempx=3\n", "bad.ini:4: unknown key 'tempx' in [a]"},
      {"[a]\nfamily=28\nserial=1234567890ABC\n",
       "bad.ini:3: bad value '1234567890ABC' for 'serial': expected up to 12 hexadecimal digits"},
      {"[a]\nfamily=28\nserial=1\nth=128\n", "bad.ini:4: bad value '128' for 'th': expected a whole number"},
      {"[a]\nfamily=28\nserial=1\ntl=x\n", "bad.ini:4: bad value 'x' for 'tl'"},
      {"[a]\nfamily=28\nserial=1\nresolution=13\n", "bad.ini:4: bad value '13' for 'resolution'"},
      {"[a]\nfamily=10\nserial=1\nresolution=12\n", "bad.ini:4: unknown key 'resolution' in [a]"},
      {"[a]\nfamily=05\nserial=1\ntemperature=3\n", "bad.ini:4: unknown key 'temperature' in [a]"},
      {"[a]\nfamily=28\nserial=1\noutput=on\n", "bad.ini:4: unknown key 'output' in [a]"},
      {"[a]\nfamily=28\nserial=1\ntemperature=ramp 1 2\n",
       "bad.ini:4: bad value 'ramp 1 2' for 'temperature'"},
      {"[a]\nfamily=28\nserial=1\ntemperature=sine 1 2 0\n", "bad.ini:4: bad value 'sine 1 2 0'"},
      {"[a]\nfamily=28\nserial=1\ntemperature=warm\n", "bad.ini:4: bad value 'warm'"},
      {"[a]\nfamily=28\nserial=1\ncrc_error=1.5\n",
       "bad.ini:4: bad value '1.5' for 'crc_error': expected a probability"},
      {"[a]\nfamily=28\nserial=1\nstuck=maybe\n",
       "bad.ini:4: bad value 'maybe' for 'stuck': expected yes or no"},
      {"[a]\nfamily=28\nserial=1\nth=1\nTH=2\n", "bad.ini:5: key 'TH' given twice"},
      {"[a]\nfamily=28\nserial=1\n[A]\n", "bad.ini:4: section [A] appears twice"},
      {"[a]\nfamily=28\nserial=1\n[b]\nfamily=28\nserial=001\n", "bad.ini:4: [b] has the ROM number of [a]"},
      {"[network]\nseed=-1\n", "bad.ini:2: bad value '-1' for 'seed'"},
      {"[network]\nfamily=28\n", "bad.ini:2: unknown key 'family' in [network]"},
  };
  for (const auto& [text, expected] : cases) {
    SimNetworkLoad load = ParseSimNetwork(text, "bad.ini");
    EXPECT_FALSE(load.network) << text;
    EXPECT_EQ(load.error.rfind(expected, 0), 0u) << "got: " << load.error;
  }
}

TEST(SimNetworkFile, MissingFileIsNamed) {
  SimNetworkLoad load = LoadSimNetwork("/nonexistent/simnet.ini");
  EXPECT_FALSE(load.network);
  EXPECT_EQ(load.error, "/nonexistent/simnet.ini: cannot open the network description");
}

TEST(SimNetworkFile, TheDemoNetworkHasEveryKindOfDevice) {
  SimNetworkLoad load = LoadSimNetwork(FW_SOURCE_DIR "/resources/demo/simnet.ini");
  ASSERT_TRUE(load.network) << load.error;
  int perFamily[256] = {};
  bool stuck = false, flaky = false, absent = false;
  for (const auto& device : load.network->Devices()) {
    ++perFamily[device->Family()];
    stuck |= device->Faults().stuck;
    flaky |= device->Faults().crcErrorRate > 0;
    absent |= device->Faults().absent;
  }
  EXPECT_GE(perFamily[0x10], 2);
  EXPECT_GE(perFamily[0x28], 2);
  EXPECT_EQ(perFamily[0x05], 2);
  EXPECT_TRUE(stuck && flaky && absent);
}

}  // namespace
}  // namespace fw
