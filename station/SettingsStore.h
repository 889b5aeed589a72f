#pragma once
// The station's settings file and every section in it: the station settings, the main window's placement,
// the thermometer scale and the log filter. Reading never writes. Each save goes into the file as it is on
// disk then, so that the sections saved at other moments survive, also from another thread.

#include <filesystem>

#include "station/Settings.h"
#include "station/StationFolder.h"
#include "station/WindowSettings.h"

namespace fw {

class SettingsStore {
 public:
  explicit SettingsStore(StationPaths paths) : paths_(std::move(paths)) {}

  std::filesystem::path File() const { return paths_.Settings(); }

  StationSettings Read() const;
  // A missing key keeps the window's current value.
  WindowPlacement Placement(const WindowPlacement& current) const;
  ThermoScale Thermo() const;
  // Missing limits are `now`.
  LogFilterSettings Filter(TDateTime now) const;

  // False when the file could not be written.
  bool Save(const StationSettings& settings) const;
  // Only the port map: the command-line tool on the same folder sees a new map at once.
  bool SavePorts(const StationSettings& settings) const;
  bool Save(const WindowPlacement& placement) const;
  bool Save(const ThermoScale& scale) const;
  bool Save(const LogFilterSettings& filter) const;

 private:
  IniFile Load() const { return IniFile(File().string()); }
  template <class Change>
  bool Update(Change change) const;

  StationPaths paths_;
};

}  // namespace fw
