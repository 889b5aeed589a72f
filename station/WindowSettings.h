#pragma once
// Sections of the settings file that belong to windows: the main window's placement (section General), the
// thermometer scale (Thermo) and the log filter (Filter). SettingsStore.h reads and saves them.

#include <array>
#include <string>

#include "base/DateTime.h"
#include "base/IniFile.h"

namespace fw {

struct WindowPlacement {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;  // the normal-state rectangle in screen pixels
  int WindowState = 0;                           // 0 normal, 1 minimised, 2 maximised
};
// A missing key keeps the window's current value.
WindowPlacement ReadWindowPlacement(const IniFile& ini, const WindowPlacement& current);
void WriteWindowPlacement(IniFile& ini, const WindowPlacement& placement);

// The thermometer window's scale in whole degrees Celsius.
struct ThermoScale {
  int Min = -50;
  int Max = 50;
};
ThermoScale ReadThermoScale(const IniFile& ini);
void WriteThermoScale(IniFile& ini, const ThermoScale& scale);

struct LogFilterSettings {
  std::array<bool, 11> Option{};  // Option0..Option10
  TDateTime MaxDate = 0, MinDate = 0, MaxTime = 0, MinTime = 0;
  std::string SensorName;
};
// Missing limits are `now`.
LogFilterSettings ReadLogFilter(const IniFile& ini, TDateTime now);
void WriteLogFilter(IniFile& ini, const LogFilterSettings& filter);

}  // namespace fw
