#pragma once
// The settings record of the station's settings file: one field per key, with the key's default;
// ReadSettings applies each key's check, WriteSettings writes every key back. SettingsStore.h owns the file.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/IniFile.h"
#include "net/PortMap.h"
#include "net/TmexConst.h"
#include "net/serial/Ds2480Protocol.h"
#include "station/MqttSettings.h"
#include "station/OwServerSettings.h"
#include "station/StationFolder.h"

namespace fw {

// Red in the low byte, green in the next, blue in the third.
using TColor = int32_t;

// Adapter types as the file numbers them.
inline constexpr int kPortTypeDS9097E = 1;
inline constexpr int kPortTypeDS1410E = 2;
inline constexpr int kPortTypeDS9097U = 5;
inline constexpr int kPortTypeDS1490 = 6;

TDriver DriverOfPortType(int portType);

// The sensor table's eight column widths while section ObjLst is missing (the first start).
inline constexpr std::array<int, 8> kFirstStartColumnWidths{65, 190, 140, 140, 60, 55, 115, 95};
inline constexpr int kDefaultColumnWidth = 100;

// The poll interval's range in seconds; the wait is counted in whole milliseconds of 32 bits.
inline constexpr double kIntervalMin = 0.01;
inline constexpr double kIntervalMax = 1300000;

struct StationSettings {
  struct GeneralKeys {
    int PortNum = 1;
    int PortType = kPortTypeDS9097E;
  } General;
  struct MeasurementKeys {
    double IntervalT = 2.0;  // seconds
    TTempFormat TempFormat = tfCelsius;
    bool OverDrive = true;
    bool HighRes = true;
    int TConvert = 750;  // milliseconds
  } Measurement;
  struct LogFileKeys {
    bool AlwaysRb = false;
    bool Archive = true;
    bool NoWErr = false;
    bool SaveLog = true;
    bool MaxSizeChk1 = true;
    int MaxSize1 = 1024;   // kilobytes
    int NewNameGroup = 1;  // TLogType order: user file, daily, weekly, monthly, yearly
    int CompMethod = 3;    // TCompressionLevel order: clFastest, clNone, clDefault, clMax
  } LogFile;
  struct SoundKeys {
    std::string Error;  // empty: no sound
    std::string AlarmH;
    std::string AlarmL;
    bool Loop = false;
    bool Enabled = true;
    bool Speaker = true;
    bool Takt = false;
  } Sound;
  struct ChartKeys {
    bool LeftAxisGrid = true;
    bool BottomAxisGrid = true;
    bool LeftAxisAuto = true;
    bool LegendVisible = true;
    double LeftAxisMax = 50.0;
    double LeftAxisMin = -50.0;
    int BottomAxisTicks = 35;
    int BottomAxisMinor = 5;
    TColor BGColor = 0xC0C0C0;
    TColor FontColor = 0;
    TColor GridColor = 0;
  } Chart;
  struct SplitterKeys {
    int Top = 200;
  } Splitter;
  struct TableKeys {
    TColor BGColor = 0xFFFFFF;
    TColor FixColor = 0x808080;
    TColor FontColor = 0;
    TColor FixFontColor = 0;
  } Table;
  struct StatusKeys {
    TColor BGColor = 0xC0C0C0;
    TColor FontColor = 0;
    TColor Progress = 0x800000;
  } Status;
  struct StartupKeys {
    bool StartupWin = false;
    bool StartupStart = false;
    bool StartupMin = false;
    bool MinToClose = false;
    std::string Lang = "Русский";
  } Startup;
  // Check marks of the "Вид" menu: table, status bar, chart, toolbar.
  std::array<bool, 4> View{true, true, true, true};
  MqttKeys Mqtt;
  OwServerKeys OwServer;
  struct TrayIconKeys {
    int Index = -1;  // the sensor the tray shows; -1 none
  } TrayIcon;
  // Section ObjLst: the sensor table's column widths.
  std::array<int, kFirstStartColumnWidths.size()> ColumnWidths = kFirstStartColumnWidths;
  // Section [Ports]: what each adapter port name means on this machine, in the order COM1..COM4,
  // LPT1, LPT2, USB1..USB4.
  std::vector<std::pair<std::string, std::string>> Ports = DefaultPorts();
  // "Registers=simulator" in [Ports]: a simulated register file instead of the machine's port registers
  // (the demo station, machines without a parallel port). Written only when set.
  bool SimulatedRegisters = false;
  // "SerialBaud=9600" in [Ports]: a DS9097U's link stays at 9600 baud, for a long cable; otherwise it runs at
  // 115200. Written only when 9600.
  int SerialBaud = ds2480::kFastBaud;

  // What PortMap gives for each name when the file has no [Ports] entry.
  static std::vector<std::pair<std::string, std::string>> DefaultPorts();
};

// Brings every setting into its range: the one check of the file's keys and of the options dialog's result.
void CheckSettings(StationSettings& s);
// Reads every key with its check, in the order of the file's table; sound paths default to the station's
// sounds, column widths to the first-start widths while section ObjLst is missing.
StationSettings ReadSettings(const IniFile& ini, const StationPaths& paths);
// Writes every key into `ini`; the rest of the file stays.
void WriteSettings(IniFile& ini, const StationSettings& settings);
// Writes only the port map, section [Ports].
void WritePorts(IniFile& ini, const StationSettings& settings);

// The port map the driver resolves port names with.
PortMap PortsOf(const StationSettings& settings);

}  // namespace fw
