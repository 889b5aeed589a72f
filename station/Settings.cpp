#include "station/Settings.h"

#include <algorithm>
#include <map>

#include "base/Text.h"
#include "station/IniBinding.h"

namespace fw {
namespace {

constexpr const char* kRegistersKey = "Registers";
constexpr const char* kSimulatedRegisters = "simulator";
constexpr const char* kSerialBaudKey = "SerialBaud";

std::vector<IniBinding> PortBindings(StationSettings& s) {
  std::vector<IniBinding> list;
  for (auto& [name, device] : s.Ports)
    list.push_back({"Ports", name, &device});
  return list;
}

// Every key in the order WriteSettings writes it.
std::vector<IniBinding> Bindings(StationSettings& s) {
  std::vector<IniBinding> list;
  for (size_t i = 0; i < s.ColumnWidths.size(); ++i)
    list.push_back({"ObjLst", "Col" + std::to_string(i), &s.ColumnWidths[i]});
  auto& m = s.Measurement;
  auto& l = s.LogFile;
  auto& c = s.Chart;
  auto& u = s.Startup;
  list.insert(list.end(), {
                              {"General", "PortNum", &s.General.PortNum},
                              {"General", "PortType", &s.General.PortType},
                              {"Measurement", "IntervalT", &m.IntervalT},
                              {"Measurement", "TempFormat", &m.TempFormat},
                              {"Measurement", "OverDrive", &m.OverDrive},
                              {"Measurement", "HighRes", &m.HighRes},
                              {"Measurement", "TConvert", &m.TConvert},
                              {"LogFile", "SaveLog", &l.SaveLog},
                              {"LogFile", "MaxSizeChk1", &l.MaxSizeChk1},
                              {"LogFile", "AlwaysRb", &l.AlwaysRb},
                              {"LogFile", "Archive", &l.Archive},
                              {"LogFile", "NoWErr", &l.NoWErr},
                              {"LogFile", "MaxSize1", &l.MaxSize1},
                              {"LogFile", "NewNameGroup", &l.NewNameGroup},
                              {"LogFile", "CompMethod", &l.CompMethod},
                              {"Sound", "Error", &s.Sound.Error},
                              {"Sound", "AlarmH", &s.Sound.AlarmH},
                              {"Sound", "AlarmL", &s.Sound.AlarmL},
                              {"Sound", "Loop", &s.Sound.Loop},
                              {"Sound", "Enabled", &s.Sound.Enabled},
                              {"Sound", "Speaker", &s.Sound.Speaker},
                              {"Sound", "Takt", &s.Sound.Takt},
                              {"Chart", "Left Axis Grid", &c.LeftAxisGrid},
                              {"Chart", "Bottom Axis Grid", &c.BottomAxisGrid},
                              {"Chart", "Left Axis Auto", &c.LeftAxisAuto},
                              {"Chart", "Legend Visible", &c.LegendVisible},
                              {"Chart", "Left Axis Max", &c.LeftAxisMax},
                              {"Chart", "Left Axis Min", &c.LeftAxisMin},
                              {"Chart", "Bottom Axis Ticks", &c.BottomAxisTicks},
                              {"Chart", "Bottom Axis Minor", &c.BottomAxisMinor},
                              {"Chart", "BGColor", &c.BGColor},
                              {"Chart", "FontColor", &c.FontColor},
                              {"Chart", "GridColor", &c.GridColor},
                              {"Splitter", "Top", &s.Splitter.Top},
                              {"Table", "BGColor", &s.Table.BGColor},
                              {"Table", "FixColor", &s.Table.FixColor},
                              {"Table", "FontColor", &s.Table.FontColor},
                              {"Table", "FixFontColor", &s.Table.FixFontColor},
                              {"Status", "BGColor", &s.Status.BGColor},
                              {"Status", "FontColor", &s.Status.FontColor},
                              {"Status", "Progress", &s.Status.Progress},
                              {"Startup", "StartupWin", &u.StartupWin},
                              {"Startup", "StartupStart", &u.StartupStart},
                              {"Startup", "StartupMin", &u.StartupMin},
                              {"Startup", "MinToClose", &u.MinToClose},
                              {"Startup", "Lang", &u.Lang},
                          });
  for (size_t i = 0; i < s.View.size(); ++i)
    list.push_back({"View", std::to_string(i), &s.View[i]});
  list.push_back({"TrayIcon", "Index", &s.TrayIcon.Index});
  for (IniBinding& binding : MqttBindings(s.Mqtt))
    list.push_back(std::move(binding));
  for (IniBinding& binding : OwServerBindings(s.OwServer))
    list.push_back(std::move(binding));
  std::vector<IniBinding> ports = PortBindings(s);
  list.insert(list.end(), ports.begin(), ports.end());
  return list;
}

}  // namespace

void CheckSettings(StationSettings& s) {
  auto& g = s.General;
  const int portTypes[] = {kPortTypeDS9097E, kPortTypeDS1410E, kPortTypeDS9097U, kPortTypeDS1490};
  if (std::find(std::begin(portTypes), std::end(portTypes), g.PortType) == std::end(portTypes))
    g.PortType = kPortTypeDS9097E;
  if (g.PortNum < 1 || g.PortNum > 4) g.PortNum = 1;
  if (g.PortType == kPortTypeDS1410E && g.PortNum > 2) g.PortNum = 1;  // two parallel ports only

  auto& m = s.Measurement;
  if (m.IntervalT < kIntervalMin) m.IntervalT = 1.0;
  m.IntervalT = std::min(m.IntervalT, kIntervalMax);
  m.TConvert = std::clamp(m.TConvert, 1, 5000);

  auto& l = s.LogFile;
  if (l.NewNameGroup < 0 || l.NewNameGroup > 4) l.NewNameGroup = 1;
  if (l.CompMethod < 0 || l.CompMethod > 3) l.CompMethod = 3;

  for (std::string* sound : {&s.Sound.Error, &s.Sound.AlarmH, &s.Sound.AlarmL}) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(*sound, error)) sound->clear();
  }
  CheckOwServerKeys(s.OwServer);
}

TDriver DriverOfPortType(int portType) {
  switch (portType) {
    case kPortTypeDS1410E:
      return drvDS1410E;
    case kPortTypeDS9097U:
      return drvDS9097U;
    case kPortTypeDS1490:
      return drvDS1490;
    default:
      return drvDS9097E;
  }
}

std::vector<std::pair<std::string, std::string>> StationSettings::DefaultPorts() {
  std::vector<std::pair<std::string, std::string>> ports;
  for (const char* name : {"COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "USB1", "USB2", "USB3", "USB4"})
    ports.emplace_back(name, PortMap().Resolve(name));
  return ports;
}

StationSettings ReadSettings(const IniFile& ini, const StationPaths& paths) {
  StationSettings settings;
  if (ini.SectionExists("ObjLst")) settings.ColumnWidths.fill(kDefaultColumnWidth);
  settings.Sound.Error = paths.Resource("Sound", "error.wav").string();
  settings.Sound.AlarmH = paths.Resource("Sound", "alarmH.wav").string();
  settings.Sound.AlarmL = paths.Resource("Sound", "alarmL.wav").string();
  ReadBindings(ini, Bindings(settings));
  settings.SimulatedRegisters =
      SameText(Trim(ini.ReadString("Ports", kRegistersKey, "")), kSimulatedRegisters);
  if (ini.ReadInteger("Ports", kSerialBaudKey, ds2480::kFastBaud) == ds2480::kBaseBaud)
    settings.SerialBaud = ds2480::kBaseBaud;
  CheckSettings(settings);
  return settings;
}

void WriteSettings(IniFile& ini, const StationSettings& settings) {
  StationSettings copy = settings;
  WriteBindings(ini, Bindings(copy));
  if (settings.SimulatedRegisters) ini.WriteString("Ports", kRegistersKey, kSimulatedRegisters);
  if (settings.SerialBaud == ds2480::kBaseBaud) ini.WriteInteger("Ports", kSerialBaudKey, ds2480::kBaseBaud);
}

void WritePorts(IniFile& ini, const StationSettings& settings) {
  StationSettings copy = settings;
  WriteBindings(ini, PortBindings(copy));
}

PortMap PortsOf(const StationSettings& settings) {
  return PortMap(std::map<std::string, std::string>(settings.Ports.begin(), settings.Ports.end()));
}

}  // namespace fw
