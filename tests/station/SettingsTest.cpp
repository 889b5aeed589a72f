#include "station/Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "base/FileIo.h"
#include "base/Format.h"
#include "station/Autorun.h"
#include "station/SettingsStore.h"
#include "station/StationFolder.h"
#include "station/WindowSettings.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  // The files below write their numbers with a point, as a station whose separator is the point does.
  void SetUp() override {
    paths_ = {folder_.path / "station", folder_.path / "share"};
    fs::create_directories(paths_.home);
    separator_ = DecimalSeparator();
    SetDecimalSeparator('.');
  }
  void TearDown() override { SetDecimalSeparator(separator_); }
  StationSettings Read(const std::string& text) {
    IniFile ini = IniFile::FromBytes(text);
    return ReadSettings(ini, paths_);
  }
  void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "RIFF";
  }
  test::ScratchFolder folder_;
  StationPaths paths_;
  char separator_ = '.';
};

TEST_F(SettingsTest, ChecksOnReading) {
  struct Case {
    const char* text;
    int portNum, portType;
  };
  const Case ports[] = {
      {"", 1, 1},
      {"[General]\nPortNum=4\nPortType=5", 4, 5},
      {"[General]\nPortNum=3\nPortType=2", 1, 2},  // two parallel ports only
      {"[General]\nPortNum=2\nPortType=2", 2, 2},
      {"[General]\nPortNum=3\nPortType=3", 3, 1},
      {"[General]\nPortNum=4\nPortType=4", 4, 1},
      {"[General]\nPortNum=0\nPortType=6", 1, 6},
      {"[General]\nPortNum=5\nPortType=0x6", 1, 6},
      {"[General]\nPortNum=x\nPortType=", 1, 1},
  };
  for (const auto& c : ports) {
    StationSettings s = Read(c.text);
    EXPECT_EQ(s.General.PortNum, c.portNum) << c.text;
    EXPECT_EQ(s.General.PortType, c.portType) << c.text;
  }

  using Field = double (*)(const StationSettings&);
  Field interval = [](const StationSettings& s) { return s.Measurement.IntervalT; };
  Field conversion = [](const StationSettings& s) { return double(s.Measurement.TConvert); };
  Field unit = [](const StationSettings& s) { return double(s.Measurement.TempFormat); };
  Field period = [](const StationSettings& s) { return double(s.LogFile.NewNameGroup); };
  Field compression = [](const StationSettings& s) { return double(s.LogFile.CompMethod); };
  Field size = [](const StationSettings& s) { return double(s.LogFile.MaxSize1); };
  Field axisMin = [](const StationSettings& s) { return s.Chart.LeftAxisMin; };
  struct Check {
    const char* text;
    Field field;
    double expected;
  };
  const Check checks[] = {
      {"[Measurement]\nIntervalT=0.005", interval, 1.0},
      {"[Measurement]\nIntervalT=0.01", interval, 0.01},
      {"[Measurement]\nIntervalT=abc", interval, 2.0},
      {"[Measurement]\nIntervalT=-3", interval, 1.0},
      {"[Measurement]\nIntervalT=1e300", interval, 1300000.0},  // no wrapped millisecond count
      {"[Measurement]\nTConvert=0", conversion, 1},
      {"[Measurement]\nTConvert=6000", conversion, 5000},
      {"[Measurement]\nTConvert=12x", conversion, 750},
      {"[Measurement]\nTConvert=5000", conversion, 5000},
      {"[Measurement]\nTempFormat=3", unit, tfCelsius},
      {"[Measurement]\nTempFormat=2", unit, tfKelvin},
      {"[LogFile]\nNewNameGroup=7", period, 1},
      {"[LogFile]\nNewNameGroup=0", period, 0},
      {"[LogFile]\nCompMethod=-1", compression, 3},
      {"[LogFile]\nCompMethod=0", compression, 0},
      {"[LogFile]\nMaxSize1=0x10", size, 16},
      {"[Chart]\nLeft Axis Min=-12.5", axisMin, -12.5},
  };
  for (const auto& c : checks)
    EXPECT_EQ(c.field(Read(c.text)), c.expected) << c.text;
}

TEST_F(SettingsTest, DefaultsOfAMissingFile) {
  StationSettings s = Read("");
  StationSettings expected;
  EXPECT_EQ(s.Measurement.IntervalT, expected.Measurement.IntervalT);
  EXPECT_TRUE(s.Measurement.OverDrive && s.LogFile.Archive && s.LogFile.SaveLog && s.Sound.Enabled);
  EXPECT_EQ(s.Chart.BGColor, 12632256);
  EXPECT_EQ(s.Table.FixColor, 8421504);
  EXPECT_EQ(s.Status.Progress, 8388608);
  EXPECT_EQ(s.Startup.Lang, "Русский");
  EXPECT_EQ(s.TrayIcon.Index, -1);
  EXPECT_EQ(s.ColumnWidths, kFirstStartColumnWidths);
  EXPECT_EQ(s.Ports.front(), (std::pair<std::string, std::string>{"COM1", "/dev/ttyS0"}));
  EXPECT_EQ(s.Ports.back(), (std::pair<std::string, std::string>{"USB4", "usb:4"}));
}

TEST_F(SettingsTest, SoundPathsThatVanishBecomeEmpty) {
  Touch(paths_.home / "Sound" / "error.wav");
  Touch(paths_.share / "sound" / "alarmH.wav");
  fs::path mine = folder_.path / "my sounds" / "бип.wav";
  Touch(mine);

  StationSettings s = Read("");  // the station's own, then the installed one, else nothing
  EXPECT_EQ(s.Sound.Error, (paths_.home / "Sound" / "error.wav").string());
  EXPECT_EQ(s.Sound.AlarmH, (paths_.share / "sound" / "alarmH.wav").string());
  EXPECT_EQ(s.Sound.AlarmL, "");

  IniFile ini;
  ini.WriteString("Sound", "Error", "");
  ini.WriteString("Sound", "AlarmH", mine.string());
  ini.WriteString("Sound", "AlarmL", (folder_.path / "gone.wav").string());
  s = ReadSettings(ini, paths_);
  EXPECT_EQ(s.Sound.Error, "");  // present but empty: never the default again
  EXPECT_EQ(s.Sound.AlarmH, mine.string());
  EXPECT_EQ(s.Sound.AlarmL, "");
  WriteSettings(ini, s);
  EXPECT_EQ(ReadSettings(ini, paths_).Sound.Error, "");
}

TEST_F(SettingsTest, RoundTripKeepsUnknownSectionsAndOtherWindowsKeys) {
  fs::path file = paths_.Settings();
  ASSERT_TRUE(WriteFileAtomically(file.string(), "[Mine]\r\nNote=kept\r\n[General]\r\nOdd=1\r\n"));
  const SettingsStore store(paths_);
  StationSettings s = store.Read();
  s.General = {3, kPortTypeDS9097U};
  s.Measurement.IntervalT = 0.25;
  s.Measurement.TempFormat = tfFarenheit;
  s.Chart.LeftAxisMax = 12.75;
  s.Startup.Lang = "English";
  s.View = {true, false, true, false};
  s.ColumnWidths[7] = 33;
  s.Ports[0].second = "simulator:/tmp/net 1.ini";

  // The filter dialog writes its section while the program runs; closing must not undo that.
  LogFilterSettings filter = store.Filter(45000.5);
  filter.Option[7] = true;
  filter.SensorName = "СЕВЕР";
  ASSERT_TRUE(store.Save(filter));

  ASSERT_TRUE(store.Save(s));
  StationSettings back = store.Read();
  EXPECT_EQ(back.General.PortNum, 3);
  EXPECT_EQ(back.General.PortType, kPortTypeDS9097U);
  EXPECT_EQ(back.Measurement.IntervalT, 0.25);
  EXPECT_EQ(back.Measurement.TempFormat, tfFarenheit);
  EXPECT_EQ(back.Chart.LeftAxisMax, 12.75);
  EXPECT_EQ(back.Startup.Lang, "English");
  EXPECT_EQ(back.View, s.View);
  EXPECT_EQ(back.ColumnWidths, s.ColumnWidths);
  EXPECT_EQ(back.Ports, s.Ports);

  IniFile ini(file.string());
  EXPECT_EQ(ini.ReadString("Mine", "Note", ""), "kept");
  EXPECT_EQ(ini.ReadString("General", "Odd", ""), "1");
  LogFilterSettings filterBack = ReadLogFilter(ini, 0);
  EXPECT_TRUE(filterBack.Option[7]);
  EXPECT_EQ(filterBack.SensorName, "СЕВЕР");
  EXPECT_EQ(filterBack.MinTime, 45000.5);
}

TEST_F(SettingsTest, FirstStartHasTheColumnWidthsAndReadingWritesNothing) {
  const SettingsStore store(paths_);
  StationSettings s = store.Read();
  EXPECT_EQ(s.ColumnWidths, kFirstStartColumnWidths);
  EXPECT_FALSE(fs::exists(store.File()));
  ASSERT_TRUE(store.Save(s));
  IniFile ini(paths_.Settings().string());
  EXPECT_EQ(ini.Keys("ObjLst").size(), 8u);
  ini.DeleteKey("ObjLst", "Col2");  // a missing width is the table's default
  ini.WriteInteger("ObjLst", "Col0", 70);
  ASSERT_TRUE(ini.Save());
  s = store.Read();
  EXPECT_EQ(s.ColumnWidths[0], 70);
  EXPECT_EQ(s.ColumnWidths[2], kDefaultColumnWidth);
  EXPECT_FALSE(IniFile(paths_.Settings().string()).ValueExists("ObjLst", "Col2"));
}

TEST_F(SettingsTest, PortsAndDrivers) {
  EXPECT_EQ(DriverOfPortType(1), drvDS9097E);
  EXPECT_EQ(DriverOfPortType(2), drvDS1410E);
  EXPECT_EQ(DriverOfPortType(5), drvDS9097U);
  EXPECT_EQ(DriverOfPortType(6), drvDS1490);
  StationSettings s = Read("[Ports]\nusb2 = simulator\nCOM9=/dev/x\n");
  ASSERT_EQ(s.Ports.size(), 10u);  // the ten names the adapters know; other keys stay in the file only
  EXPECT_EQ(s.Ports[7], (std::pair<std::string, std::string>{"USB2", "simulator"}));
  EXPECT_EQ(s.Ports[4], (std::pair<std::string, std::string>{"LPT1", ""}));
  EXPECT_EQ(PortsOf(s).Resolve("usb2"), "simulator");
  EXPECT_EQ(PortsOf(s).Resolve("COM2"), "/dev/ttyS1");

  // The register file is simulated only where the settings say so, and saying so survives a save.
  EXPECT_FALSE(s.SimulatedRegisters);
  IniFile ini = IniFile::FromBytes("[Ports]\nRegisters = Simulator \n");
  s = ReadSettings(ini, paths_);
  EXPECT_TRUE(s.SimulatedRegisters);
  IniFile written;
  WriteSettings(written, s);
  EXPECT_TRUE(ReadSettings(written, paths_).SimulatedRegisters);
  s.SimulatedRegisters = false;
  WriteSettings(written = IniFile(), s);
  EXPECT_FALSE(written.ValueExists("Ports", "Registers"));
}

TEST_F(SettingsTest, WindowSections) {
  IniFile ini = IniFile::FromBytes("[General]\n.Left=10\n.Right=900\n[Thermo]\nMax=30\n");
  WindowPlacement p = ReadWindowPlacement(ini, {1, 2, 3, 4, 2});
  EXPECT_EQ(p.Left, 10);
  EXPECT_EQ(p.Top, 2);
  EXPECT_EQ(p.Right, 900);
  EXPECT_EQ(p.WindowState, 2);
  ThermoScale scale = ReadThermoScale(ini);
  EXPECT_EQ(scale.Min, -50);
  EXPECT_EQ(scale.Max, 30);
  WriteThermoScale(ini, {-10, 40});
  WriteWindowPlacement(ini, {5, 6, 7, 8, 0});
  EXPECT_EQ(ReadThermoScale(ini).Min, -10);
  EXPECT_EQ(ReadWindowPlacement(ini, {}).Bottom, 8);
}

// The window saves its sections on its thread while the station saves its own on another: neither save may
// write back the file as it was before the other's.
TEST_F(SettingsTest, SavesFromTwoThreadsKeepBothSections) {
  const SettingsStore window(paths_), station(paths_);
  constexpr int kSaves = 60;
  std::thread other([&] {
    StationSettings settings;
    for (int i = 1; i <= kSaves; ++i) {
      settings.LogFile.MaxSize1 = 1000 + i;
      ASSERT_TRUE(station.Save(settings));
    }
  });
  for (int i = 1; i <= kSaves; ++i)
    ASSERT_TRUE(window.Save(ThermoScale{-i, i}));
  other.join();
  EXPECT_EQ(window.Thermo().Max, kSaves);
  EXPECT_EQ(station.Read().LogFile.MaxSize1, 1000 + kSaves);
}

TEST_F(SettingsTest, AutostartEntry) {
  AutostartEntry entry{folder_.path / "config" / "autostart", "/opt/my \"frost\" $HOME/50%/a\\b/frostwarden"};
  ASSERT_TRUE(SetAutorun(true, entry));
  std::string text = ReadFileBytes(entry.File().string()).value();
  EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
  EXPECT_NE(text.find("Name=Frostwarden\n"), std::string::npos);
  EXPECT_NE(text.find("Exec=\"/opt/my \\\\\"frost\\\\\" \\\\$HOME/50%%/a\\\\\\\\b/frostwarden\"\n"),
            std::string::npos)
      << text;
  entry.program = "/usr/bin/frostwarden";  // a moved program is picked up at the next close
  ASSERT_TRUE(SetAutorun(true, entry));
  EXPECT_NE(ReadFileBytes(entry.File().string())->find("Exec=\"/usr/bin/frostwarden\""), std::string::npos);
  EXPECT_TRUE(SetAutorun(false, entry));
  EXPECT_FALSE(fs::exists(entry.File()));
}

TEST_F(SettingsTest, StationFolderChoice) {
  StationEnvironment env;
  env.userHome = (folder_.path / "user").string();
  env.programFolder = folder_.path / "program";
  fs::create_directories(env.programFolder);
  EXPECT_EQ(ChooseStationFolder(env), folder_.path / "user" / ".local/share" / "frostwarden");
  env.xdgDataHome = "relative/ignored";
  EXPECT_EQ(ChooseStationFolder(env), folder_.path / "user" / ".local/share" / "frostwarden");
  env.xdgDataHome = (folder_.path / "xdg").string();
  EXPECT_EQ(ChooseStationFolder(env), folder_.path / "xdg" / "frostwarden");
  fs::create_directories(env.programFolder / "Data");  // a portable copy
  EXPECT_EQ(ChooseStationFolder(env), env.programFolder);
  env.frostwardenHome = (folder_.path / "chosen").string();
  StationPaths paths = LocateStation(env);
  EXPECT_EQ(paths.home, folder_.path / "chosen");
  EXPECT_TRUE(fs::is_directory(paths.home));
  EXPECT_EQ(paths.Journal(), folder_.path / "chosen" / "Data" / "event.dat");
}

}  // namespace
}  // namespace fw
