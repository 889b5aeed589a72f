// The adapter emulators proved against independent 1-Wire programs from Debian: DigiTemp and owserver list
// the emulated devices and read their exact temperatures, through the DS2480B and the passive adapter; the
// parasite-powered one only where the adapter has a strong pull-up. Each program is a test peer only; a
// test skips when its program is not installed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "net/sim/SimNetworkFile.h"
#include "tests/peers/PeerRun.h"
#include "tests/support/ConstantNetwork.h"
#include "tests/support/ScratchFolder.h"
#include "tools/emulators/EmulatorFor.h"
#include "tools/emulators/PtyAdapter.h"

namespace fw {
namespace {

using test::Installed;
using test::RunPeer;
using ::testing::HasSubstr;

// The thermometers by ROM, as the peers print them: family first, then the serial, then the CRC.
const std::map<std::string, double> kReadings = {
    {"2801006A01000009", 21.0625}, {"100200B402080033", -10.25}, {"2803006A01000067", 31.5}};
const char* const kParasitePowered = "100200B402080033";

// The pseudo-terminal flush shim, preloaded into each peer.
const std::vector<std::string> kShim = {std::string("LD_PRELOAD=") + FW_PTY_FLUSH_SHIM};

struct Adapter {
  const char* name;
  const char* digitemp;
  const char* owserverOption;
  bool strongPullUp;
};
const Adapter kAdapters[] = {{"DS9097U", "digitemp_DS9097U", "-d", true},
                             {"DS9097E", "digitemp_DS9097", "--passive", false}};

// What a peer reads through the adapter: without a strong pull-up the parasite-powered sensor cannot
// convert and keeps its power-on 85 degrees.
std::map<std::string, double> Readings(const Adapter& adapter) {
  std::map<std::string, double> readings = kReadings;
  if (!adapter.strongPullUp) readings[kParasitePowered] = 85;
  return readings;
}

class PeerProofTest : public ::testing::TestWithParam<Adapter> {
 protected:
  void SetUp() override {
    SimNetworkLoad load = ParseSimNetwork(test::kConstantNetwork, "net.ini");
    ASSERT_TRUE(load.network) << load.error;
    std::string problem;
    adapter = emu::PtyAdapter::Start(emu::EmulatorFor(GetParam().name, load.network), problem);
    ASSERT_TRUE(adapter) << problem;
  }

  std::string File(const std::string& name) const { return (scratch.path / name).string(); }

  test::ScratchFolder scratch;
  std::unique_ptr<emu::PtyAdapter> adapter;
};

TEST_P(PeerProofTest, DigiTempFindsEveryThermometerAndReadsItsTemperature) {
  const Adapter& a = GetParam();
  if (!Installed(a.digitemp)) GTEST_SKIP() << a.digitemp << " is not installed (package digitemp)";
  const std::string conf = File("digitemp.conf");
  test::Ran init =
      RunPeer({a.digitemp, "-s", adapter->Path(), "-i", "-q", "-c", conf}, File("init.txt"), kShim);
  ASSERT_EQ(init.status, 0) << init.out;
  for (const auto& [rom, celsius] : kReadings)
    EXPECT_THAT(init.out, HasSubstr(rom)) << a.name;
  // A parasite-powered sensor converts only while the pull-up lasts: DigiTemp holds it for its read delay.
  test::Ran read =
      RunPeer({a.digitemp, "-c", conf, "-a", "-q", "-r", "750", "-o", "%R %.4C"}, File("read.txt"), kShim);
  ASSERT_EQ(read.status, 0) << read.out;
  std::map<std::string, double> readings;
  std::istringstream lines(read.out);
  for (std::string rom, celsius; lines >> rom >> celsius;)
    readings[rom] = std::stod(celsius);
  EXPECT_EQ(readings, Readings(a)) << a.name << "\n" << read.out;
}

TEST_P(PeerProofTest, OwserverListsTheDevicesAndReadsTheirTemperatures) {
  const Adapter& a = GetParam();
  if (!Installed("owserver") || !Installed("owread"))
    GTEST_SKIP() << "owserver and owread are not installed (packages owserver, ow-shell)";
  test::Owserver server({a.owserverOption, adapter->Path()}, scratch.path.string(), kShim);
  std::map<std::string, double> readings;
  if (server.Listing().status == 0 && server.Write("/simultaneous/temperature", "1")) {
    auto read = [&](const std::string& rom, const char* value) {
      if (auto text = server.Read(test::OwfsDevice(rom) + value)) readings[rom] = std::stod(*text);
    };
    for (const auto& [rom, celsius] : kReadings)
      if (rom != kParasitePowered) read(rom, "/latesttemp");
    // owserver's simultaneous conversion gives no strong pull-up; read alone, a sensor is asked for its
    // power supply, and a parasite-powered one is converted on the pull-up.
    read(kParasitePowered, "/temperature");
  }
  const std::string log = server.Stop();
  ASSERT_EQ(server.Listing().status, 0) << "owserver never answered:\n" << log;
  for (const char* device : {"/28.01006A010000", "/10.0200B4020800", "/28.03006A010000", "/05.040004000000"})
    EXPECT_THAT(server.Listing().out, HasSubstr(device)) << a.name;
  EXPECT_EQ(readings, Readings(a)) << a.name;
}

INSTANTIATE_TEST_SUITE_P(Adapters, PeerProofTest, ::testing::ValuesIn(kAdapters),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace fw
