// What the simulated devices keep between runs: limits written into a thermometer and a switch's output
// are found again by the next run on the same description file, as on a real network.

#include <gtest/gtest.h>

#include <filesystem>

#include "base/EventPump.h"
#include "base/FileIo.h"
#include "devices/DS1820.h"
#include "devices/DS2405.h"
#include "net/DSSession.h"
#include "net/PortOpener.h"
#include "net/TmexBusDriver.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

constexpr char kNetwork[] =
    "[Office]\nfamily = 28\nserial = 10\ntemperature = 21\nth = 30\ntl = 15\n"
    "[Lamp]\nfamily = 05\nserial = 20\noutput = off\n";

// One run of a program on the network: its own driver and session, the banks found by a search.
struct ProgramRun {
  explicit ProgramRun(const std::string& stationFolder, const std::string& description)
      : driver(PortMap({{"COM1", "simulator:" + description}}), std::make_unique<PortOpener>(stationFolder)),
        session(driver),
        sensors(pump) {
    sensors.Session = switches.Session = &session;
    session.SetPortNum(1);
    session.SetActive(true);
    int total = 0;
    sensors.Search(total);
    switches.Search(total);
    sensors.ReadAll();
  }
  std::pair<double, double> Limits() { return sensors.GetLimits(0); }

  FakeClockPump pump;
  TmexBusDriver driver;
  TDSSession session;
  TDS1820 sensors;
  TDS2405 switches;
};

class SimStateFileTest : public ::testing::Test {
 protected:
  SimStateFileTest() { description = scratch.Write("nets/simnet.ini", kNetwork); }

  test::ScratchFolder scratch;
  std::string description;
};

TEST_F(SimStateFileTest, LimitsAndOutputsSurviveTheRunThatSetThem) {
  const std::string station = (scratch.path / "station").string();
  fs::create_directories(scratch.path / "station" / "Data");
  {
    ProgramRun first(station, description);
    ASSERT_EQ(first.sensors.Count(), 1);
    ASSERT_EQ(first.Limits(), std::make_pair(30.0, 15.0));
    first.sensors.SetLimits(0, 40, -5);
    first.switches.SetSwitch(0, true);
  }
  const fs::path state = scratch.path / "station" / "Data" / "simnet.state";
  ASSERT_TRUE(fs::exists(state));
  EXPECT_FALSE(fs::exists(scratch.path / "nets" / "simnet.state"));
  {
    ProgramRun second(station, description);
    EXPECT_EQ(second.Limits(), std::make_pair(40.0, -5.0));
    EXPECT_EQ(second.switches.SwitchState(0), 1);
    // Back to the description's values: nothing is left to keep.
    second.sensors.SetLimits(0, 30, 15);
    second.switches.SetSwitch(0, false);
  }
  EXPECT_FALSE(fs::exists(state));
}

TEST_F(SimStateFileTest, WithoutAStationFolderTheStateLiesBesideTheDescription) {
  {
    ProgramRun first("", description);
    first.sensors.SetLimits(0, 50, 0);
  }
  const fs::path state = scratch.path / "nets" / "simnet.state";
  ASSERT_TRUE(fs::exists(state));
  EXPECT_EQ(ProgramRun("", description).Limits(), std::make_pair(50.0, 0.0));
  // Deleting the file returns to the description.
  fs::remove(state);
  EXPECT_EQ(ProgramRun("", description).Limits(), std::make_pair(30.0, 15.0));
}

TEST_F(SimStateFileTest, ARunThatChangesNothingWritesNothing) {
  ProgramRun("", description).sensors.ReadAll();
  EXPECT_FALSE(fs::exists(scratch.path / "nets" / "simnet.state"));
}

TEST_F(SimStateFileTest, AStateOfDevicesThatAreGoneOrDamagedIsPassedOver) {
  const std::string office = ProgramRun("", description).sensors.Items(0)->SerialText;
  scratch.Write("nets/simnet.state",
                "[2800000000000A99]\nth = 1\ntl = 0\nconfig = 7F\n"  // no such device
                "[XYZ\nth = 5\n"                                     // broken lines
                "[" +
                    office + "]\nth = 300\ntl = 0\nconfig = 7F\n");
  EXPECT_EQ(ProgramRun("", description).Limits(), std::make_pair(30.0, 15.0));
}

}  // namespace
}  // namespace fw
