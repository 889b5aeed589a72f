// Port names through the [Ports] map to the bus behind them, and the session on top.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "net/DSSession.h"
#include "net/PortOpener.h"
#include "net/TmexBusDriver.h"
#include "net/sim/SimSwitch.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

TEST(PortMap, ResolvesNamesThroughTheMapAndTheDefaults) {
  PortMap map({{"com2", " simulator:net.ini "}, {"Usb1", "usb:3"}, {"COM9", "/dev/ttyACM0"}});
  const std::pair<const char*, const char*> cases[] = {
      {"COM1", "/dev/ttyS0"},
      {"com4", "/dev/ttyS3"},
      {"COM2", "simulator:net.ini"},
      {"COM0", ""},
      {"COM5", ""},
      {"COM9", "/dev/ttyACM0"},
      {"USB1", "usb:3"},
      {"USB2", "usb:2"},
      {"LPT1", ""},
      {"COMX", ""},
      {"", ""},
      {"COM1x", ""},
  };
  for (const auto& [name, value] : cases)
    EXPECT_EQ(map.Resolve(name), value) << name;
  EXPECT_EQ(PortNameFor(1, 1), "COM1");
  EXPECT_EQ(PortNameFor(5, 2), "COM2");
  EXPECT_EQ(PortNameFor(2, 1), "LPT1");
  EXPECT_EQ(PortNameFor(6, 0), "USB0");
}

class PortDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder / "Data");
    Write("Data/simnet.ini", "[Lamp]\nfamily=05\nserial=1\n");
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }

  TmexBusDriver Driver(std::map<std::string, std::string> ports) {
    return TmexBusDriver(PortMap(ports), std::make_unique<PortOpener>(folder.string()));
  }

  test::ScratchFolder scratch;
  const fs::path& folder = scratch.path;
};

TEST_F(PortDriverTest, StartSessionAnswersPerPortKind) {
  Write("bad.ini", "[network]\n\n[a]\nfamily=99\n");
  TmexBusDriver driver = Driver({{"COM2", "simulator"},
                                 {"COM3", "simulator:bad.ini"},
                                 {"COM4", "simulator:" + (folder / "Data/simnet.ini").string()},
                                 {"USB1", "SIMULATOR:Data/simnet.ini"}});
  struct Case {
    int16_t num, type;
    bool opens;
    int16_t code;  // when it does not open
    const char* problem;
  };
  const Case cases[] = {
      {1, 2, false, -201, "no driver for the DS1410E"},
      {1, 9, false, -201, "unknown port type 9"},
      {1, 1, false, 0, "COM1 (/dev/ttyS0): "},  // no such port, or no adapter on it
      {0, 5, false, 0, "no device is assigned to port COM0"},
      {2, 5, true, 0, ""},
      {2, 1, true, 0, ""},
      {3, 5, false, 0, "COM3 (simulator:bad.ini): "},
      {4, 5, true, 0, ""},
      {1, 6, true, 0, ""},
      {2, 6, false, 0, "USB2 (usb:2): no DS1490 (DS2490) is connected"},
  };
  for (const Case& c : cases) {
    int16_t h = driver.TMExtendedStartSession(c.num, c.type);
    if (c.opens) {
      EXPECT_GT(h, 0) << driver.OpenProblem();
      EXPECT_EQ(driver.TMValidSession(h), 1);
      EXPECT_EQ(driver.TMTouchReset(h), 1);
      EXPECT_EQ(driver.TMEndSession(h), 1);
      EXPECT_EQ(driver.TMValidSession(h), 0);
      EXPECT_EQ(driver.TMTouchReset(h), -200);
    } else {
      EXPECT_EQ(h, c.code);
      EXPECT_EQ(driver.OpenProblem().rfind(c.problem, 0), 0u) << driver.OpenProblem();
    }
  }
  driver.TMExtendedStartSession(3, 5);
  EXPECT_NE(driver.OpenProblem().find("bad.ini:4: bad value '99' for 'family'"), std::string::npos);
}

// A station folder named relative to the current folder (frostwarden-cli demo demo1) finds its network.
TEST_F(PortDriverTest, ARelativeStationFolderFindsItsNetwork) {
  const fs::path relative =
      "fw-port-relative-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed());
  fs::create_directories(relative / "Data");
  fs::copy_file(folder / "Data/simnet.ini", relative / "Data/simnet.ini");
  TmexBusDriver driver(PortMap(std::map<std::string, std::string>{{"COM1", "simulator"}}),
                       std::make_unique<PortOpener>(relative.string()));
  const int16_t h = driver.TMExtendedStartSession(1, 5);
  EXPECT_GT(h, 0) << driver.OpenProblem();
  driver.TMEndSession(h);
  fs::remove_all(relative);
}

TEST_F(PortDriverTest, SimulatedDevicesKeepTheirStateAcrossSessions) {
  auto opener = std::make_unique<PortOpener>(folder.string());
  PortOpener& ports = *opener;
  TmexBusDriver driver(PortMap(std::map<std::string, std::string>{{"COM1", "simulator"}}), std::move(opener));
  std::string problem;
  auto network = ports.Network((folder / "Data/simnet.ini").string(), problem);
  ASSERT_TRUE(network) << problem;
  auto& lamp = dynamic_cast<SimSwitch&>(*network->Find("Lamp"));

  for (bool expected : {true, false}) {
    int16_t h = driver.TMExtendedStartSession(1, 5);
    ASSERT_GT(h, 0);
    TMState state;
    ASSERT_EQ(driver.TMFamilySearchSetup(h, state, 0x05), 1);
    ASSERT_EQ(driver.TMNext(h, state), 1);
    EXPECT_EQ(driver.TMAccess(h, state), 1);
    EXPECT_EQ(lamp.output, expected);
    driver.TMEndSession(h);
  }
}

TEST_F(PortDriverTest, SessionReportsEachKindOfPortFailure) {
  Write("short.ini", "[network]\nshort=yes\n[a]\nfamily=28\nserial=1\n");
  Write("empty.ini", "; nothing connected\n");
  Write("alarm.ini", "[a]\nfamily=28\nserial=1\nalarm_presence=yes\n");
  TmexBusDriver driver = Driver({{"COM1", "simulator:short.ini"},
                                 {"COM2", "simulator:empty.ini"},
                                 {"COM3", "simulator:alarm.ini"},
                                 {"COM4", "simulator:missing.ini"}});
  TDSSession session(driver);
  int32_t error = 0;
  std::string text;
  session.OnError = [&](TObject*, TSensorInfo*, int32_t err, const std::string& message) {
    error = err;
    text = message;
  };
  struct Case {
    TDriver type;
    int num;
    int32_t error;
    const char* text;
  };
  const Case cases[] = {
      {drvDS9097U, 1, -400, "1-Wire network shorted"},
      {drvDS9097U, 2, -310, "1-Wire network not present"},
      {drvDS9097U, 3, 0, ""},
      {drvDS9097U, 4, -250, "Port not available"},
      {drvDS1410E, 1, -201, "Hardware specific driver not found"},
  };
  for (const Case& c : cases) {
    error = 0;
    text.clear();
    session.SetPortType(c.type);
    session.SetPortNum(c.num);
    session.SetActive(true);
    EXPECT_EQ(session.GetActive(), c.error == 0) << c.num;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(session.Handle() > 0, c.error == 0);
  }
  EXPECT_EQ(session.GetDriver(), "DS1410E parallel port adapter, Frostwarden 1-Wire driver 0.1");
  EXPECT_EQ(session.GetMainDriver(), "Frostwarden 1-Wire driver 0.1");
}

}  // namespace
}  // namespace fw
