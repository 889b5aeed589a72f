#include "station/PortDevices.h"

#include <gtest/gtest.h>

#include "station/SettingsStore.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// A scratch folder stands in for /dev.
class PortDevicesTest : public ::testing::Test {
 protected:
  std::string Device(const std::string& name) { return folder.Write("dev/" + name, ""); }
  fs::path Dev() const { return folder.path / "dev"; }
  test::ScratchFolder folder;
};

TEST_F(PortDevicesTest, StableNamesFirstThenEachKindByNumber) {
  const std::string byIdB = Device("serial/by-id/usb-Prolific-if00-port0");
  const std::string byIdA = Device("serial/by-id/usb-FTDI_A1-if00-port0");
  const std::string usb10 = Device("ttyUSB10");
  const std::string usb2 = Device("ttyUSB2");
  const std::string acm0 = Device("ttyACM0");
  const std::string s1 = Device("ttyS1");
  const std::string s0 = Device("ttyS0");
  for (const char* other : {"tty0", "ttyUSB", "ttyUSBx", "ttySx1", "null", "serial/by-path/pci-0"})
    Device(other);
  EXPECT_EQ(PresentSerialDevices(Dev()), (std::vector<std::string>{byIdA, byIdB, usb2, usb10, acm0, s0, s1}));
  EXPECT_TRUE(PresentSerialDevices(folder.path / "nothing").empty());
}

TEST_F(PortDevicesTest, MissingDevices) {
  const std::string present = Device("ttyUSB0");
  const std::pair<std::string, bool> cases[] = {
      {present, false},
      {(Dev() / "ttyUSB9").string(), true},
      {"  " + present + " ", false},
      {"simulator", false},
      {"simulator:" + (Dev() / "nowhere.ini").string(),
       false},  // a broken description is the session's to tell
      {"usb:1", false},
      {"w1:0", false},
      {"", false},
  };
  for (const auto& [value, missing] : cases)
    EXPECT_EQ(PortDeviceMissing(value), missing) << value;
}

TEST_F(PortDevicesTest, ChoicesOfAPort) {
  const std::string usb = Device("ttyUSB0");
  const std::string gone = (Dev() / "ttyUSB5").string();
  const std::vector<std::string> present{usb};
  struct Case {
    const char* port;
    std::string current;
    std::vector<std::string> values;
  };
  const Case cases[] = {
      {"COM1", gone, {gone, "/dev/ttyS0", usb, "simulator"}},
      {"COM2", usb, {usb, "/dev/ttyS1", "simulator"}},
      {"COM3", "simulator", {"simulator", "/dev/ttyS2", usb}},
      {"USB1", "usb:1", {"usb:1", "simulator"}},  // a USB adapter is no serial device
      {"USB2", "w1:0", {"w1:0", "usb:2", "simulator"}},
      {"LPT1", "", {"", "simulator"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> values;
    for (const PortDeviceChoice& choice : PortDeviceChoices(c.port, c.current, present))
      values.push_back(choice.value);
    EXPECT_EQ(values, c.values) << c.port;
  }
  const auto choices = PortDeviceChoices("COM1", gone, present);
  EXPECT_TRUE(choices[0].missing);
  EXPECT_FALSE(choices[2].missing);
}

TEST_F(PortDevicesTest, SavingThePortMapLeavesTheOtherSettings) {
  const StationPaths paths{folder.path / "station", folder.path / "share"};
  fs::create_directories(paths.home);
  const SettingsStore store(paths);
  StationSettings settings;
  settings.Measurement.IntervalT = 9;
  ASSERT_TRUE(store.Save(settings));
  settings.Measurement.IntervalT = 3;
  settings.Ports[0].second = "simulator";
  ASSERT_TRUE(store.SavePorts(settings));
  const StationSettings read = store.Read();
  EXPECT_EQ(read.Measurement.IntervalT, 9);
  EXPECT_EQ(PortsOf(read).Resolve("COM1"), "simulator");
  EXPECT_EQ(PortsOf(read).Resolve("COM2"), "/dev/ttyS1");
}

}  // namespace
}  // namespace fw
