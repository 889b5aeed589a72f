// The DS2490 emulator proved through libusb by programs that drive real DS9490Rs: owserver (OWFS) and
// frostwarden-cli run with the preload library in place of libusb-1.0, on a lone device, on a network whose
// last device in search order is a DS2405, and on the demo network. owdir lists every device (with the
// adapter's own ID chip), owread reads each thermometer's temperature as the device converted it;
// frostwarden-cli lists the thermometers and switches and nothing else, and reads the same temperatures.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "net/sim/SimNetworkFile.h"
#include "net/sim/SimSwitch.h"
#include "net/sim/SimThermometer.h"
#include "tests/peers/PeerRun.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

using test::Installed;
using test::OwfsDevice;
using test::RunPeer;
using ::testing::HasSubstr;

struct Network {
  const char* name;
  const char* description;  // empty: the demo network
  bool bare;                // a DS2490 without the DS9490R's ID chip
};
const Network kNetworks[] = {
    {"LoneDevice", "[a]\nfamily=28\nserial=0000016A0001\ntemperature=21.5\n", true},
    {"SwitchLast",
     "[a]\nfamily=10\nserial=000802B40002\ntemperature=-10.25\nparasite=yes\n"
     "[b]\nfamily=05\nserial=000000040004\n",
     false},
    {"Demo", "", false},
};

std::string Hex(const RomBytes& rom, bool familyFirst) {
  std::string text;
  char digits[3];
  for (size_t i = 0; i < rom.size(); ++i) {
    std::snprintf(digits, sizeof digits, "%02X", rom[familyFirst ? i : rom.size() - 1 - i]);
    text += digits;
  }
  return text;
}

// What the network's file describes, the devices that are connected.
struct Expected {
  std::vector<RomBytes> devices;
  std::set<std::string> faulty;  // thermometers whose readings may fail: a bad CRC, stuck at 85 °C
};

class Ds2490PeerTest : public ::testing::TestWithParam<Network> {
 protected:
  void SetUp() override {
#ifndef FW_DS2490_LIBUSB
    GTEST_SKIP() << "the libusb preload library goes into programs built without sanitizers; this build has "
                    "none";
#else
    const Network& n = GetParam();
    file = *n.description ? scratch.Write("net.ini", n.description)
                          : std::string(FW_SOURCE_DIR "/resources/demo/simnet.ini");
    SimNetworkLoad load = LoadSimNetwork(file);
    ASSERT_TRUE(load.network) << load.error;
    for (const auto& device : load.network->Devices()) {
      const SimFaults faults = device->Faults();
      if (faults.absent) continue;
      expected.devices.push_back(device->Rom());
      if (faults.crcErrorRate > 0 || faults.stuck) expected.faulty.insert(Hex(device->Rom(), true));
    }
    environment = {std::string("LD_PRELOAD=") + FW_DS2490_LIBUSB, "FW_SIMNET=" + file,
                   "FW_SIMNET_REPORT=" + scratch.File("report.txt"),
                   std::string("FW_DS2490_BARE=") + (n.bare ? "1" : "0")};
#endif
  }

  // What the emulated network held when the program closed the adapter: the temperature of each
  // thermometer's last conversion by ROM (family first), and the state of the kernel's driver.
  std::map<std::string, double> Report(std::string& kernelDriver) const {
    std::map<std::string, double> converted;
    std::ifstream in(scratch.File("report.txt"));
    for (std::string what, a, b; in >> what >> a;) {
      if (what == "kernel-driver") kernelDriver = a;
      if (what == "thermometer" && in >> b) converted[a] = std::stod(b);
    }
    return converted;
  }

  bool IsThermometer(const RomBytes& rom) const {
    return rom[0] == 0x10 || rom[0] == 0x28;
  }

  test::ScratchFolder scratch;
  std::string file;
  Expected expected;
  std::vector<std::string> environment;
};

TEST_P(Ds2490PeerTest, OwserverListsEveryDeviceAndReadsEachTemperature) {
  if (!Installed("owserver") || !Installed("owread"))
    GTEST_SKIP() << "owserver and owread are not installed (packages owserver, ow-shell)";
  test::Owserver server({"-u"}, scratch.path.string(), environment);
  std::map<std::string, double> readings;
  if (server.Listing().status == 0 && server.Write("/simultaneous/temperature", "1"))
    for (const RomBytes& rom : expected.devices)
      if (IsThermometer(rom))
        if (auto read = server.Read(OwfsDevice(Hex(rom, true)) + "/latesttemp"))
          readings[Hex(rom, true)] = std::stod(*read);
  const std::string log = server.Stop();
  ASSERT_EQ(server.Listing().status, 0) << "owserver never answered:\n" << log;
  for (const RomBytes& rom : expected.devices)
    EXPECT_THAT(server.Listing().out, HasSubstr(OwfsDevice(Hex(rom, true)))) << Hex(rom, true);
  EXPECT_EQ(server.Listing().out.find("/81.") != std::string::npos, !GetParam().bare)
      << "the DS9490R's ID chip\n"
      << server.Listing().out;
  std::string kernelDriver;
  const std::map<std::string, double> converted = Report(kernelDriver);
  for (const RomBytes& rom : expected.devices) {
    const std::string id = Hex(rom, true);
    if (!IsThermometer(rom) || (expected.faulty.contains(id) && !readings.contains(id))) continue;
    ASSERT_TRUE(readings.contains(id)) << id << " was not read\n" << log;
    EXPECT_EQ(readings[id], converted.at(id)) << id;
  }
}

TEST_P(Ds2490PeerTest, TheStationListsItsDevicesAndReadsEachTemperature) {
  const std::string home = scratch.path.string();
  test::Ran scan =
      RunPeer({FW_CLI, "scan", "--port", "USB1", "--home", home}, scratch.File("scan.txt"), environment);
  ASSERT_EQ(scan.status, 0) << scan.out;
  std::set<std::string> listed, known;
  std::istringstream lines(scan.out);
  for (std::string serial, rest; lines >> serial && std::getline(lines, rest);)
    listed.insert(serial);
  for (const RomBytes& rom : expected.devices)
    if (IsThermometer(rom) || rom[0] == 0x05) known.insert(Hex(rom, false));
  EXPECT_EQ(listed, known) << "the adapter's ID chip is nothing the station knows\n" << scan.out;

  test::Ran read =
      RunPeer({FW_CLI, "read", "--port", "USB1", "--home", home}, scratch.File("read.txt"), environment);
  ASSERT_EQ(read.status, 0) << read.out;
  std::string kernelDriver;
  const std::map<std::string, double> converted = Report(kernelDriver);
  EXPECT_EQ(kernelDriver, "attached") << "the kernel's driver gets the adapter back";
  std::map<std::string, std::string> shown;  // by ROM family first: what read printed after the family
  std::istringstream rows(read.out);
  for (std::string serial, family, rest; rows >> serial >> family && std::getline(rows, rest);) {
    std::string rom;
    for (size_t i = serial.size(); i >= 2; i -= 2)
      rom += serial.substr(i - 2, 2);
    shown[rom] = rest;
  }
  for (const RomBytes& rom : expected.devices) {
    const std::string id = Hex(rom, true);
    if (!IsThermometer(rom)) continue;
    ASSERT_TRUE(shown.contains(id)) << id << "\n" << read.out;
    std::string text = shown[id];
    std::replace(text.begin(), text.end(), ',', '.');
    char* end = nullptr;
    const double celsius = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) {
      EXPECT_TRUE(expected.faulty.contains(id)) << id << ":" << shown[id];
      continue;
    }
    // Shown to two places: within half of the last one.
    EXPECT_LE(std::abs(celsius - converted.at(id)), 0.005 + 1e-9) << id << ":" << shown[id];
  }
}

// Limits that frostwarden-cli writes into a parasite-powered sensor reach its EEPROM: the next run, which
// starts the network afresh from what its devices kept, reads them back.
TEST(Ds2490ParasitePower, LimitsWrittenByTheStationSurviveARestart) {
#ifndef FW_DS2490_LIBUSB
  GTEST_SKIP() << "the libusb preload library goes into programs built without sanitizers; this build has "
                  "none";
#else
  test::ScratchFolder scratch;
  const std::vector<std::string> environment = {
      std::string("LD_PRELOAD=") + FW_DS2490_LIBUSB,
      "FW_SIMNET=" + scratch.Write("net.ini", kNetworks[1].description),
      "FW_SIMNET_STATE=" + scratch.File("net.state")};
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), FW_CLI);
    args.insert(args.end(), {"--port", "USB1", "--home", scratch.path.string()});
    return RunPeer(args, scratch.File("cli.txt"), environment);
  };
  ASSERT_EQ(run({"search"}).status, 0);
  const test::Ran limits = run({"sensors", "limits", "DS1820_0", "25", "-5"});
  ASSERT_EQ(limits.status, 0) << limits.out;
  const test::Ran listing = run({"sensors"});
  ASSERT_EQ(listing.status, 0) << listing.out;
  EXPECT_THAT(listing.out, HasSubstr("limits 25°C -5°C"));
#endif
}

INSTANTIATE_TEST_SUITE_P(Networks, Ds2490PeerTest, ::testing::ValuesIn(kNetworks),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace fw
