#include "station/SettingsStore.h"

#include <mutex>

namespace fw {

namespace {
// The window and a station measuring on its own thread save their sections at any moment: one save must not
// write back the file as it was before another's.
std::mutex updating;
}  // namespace

template <class Change>
bool SettingsStore::Update(Change change) const {
  const std::lock_guard lock(updating);
  IniFile ini = Load();
  change(ini);
  return ini.Save();
}

StationSettings SettingsStore::Read() const {
  return ReadSettings(Load(), paths_);
}

WindowPlacement SettingsStore::Placement(const WindowPlacement& current) const {
  return ReadWindowPlacement(Load(), current);
}

ThermoScale SettingsStore::Thermo() const {
  return ReadThermoScale(Load());
}

LogFilterSettings SettingsStore::Filter(TDateTime now) const {
  return ReadLogFilter(Load(), now);
}

bool SettingsStore::Save(const StationSettings& settings) const {
  return Update([&](IniFile& ini) { WriteSettings(ini, settings); });
}

bool SettingsStore::SavePorts(const StationSettings& settings) const {
  return Update([&](IniFile& ini) { WritePorts(ini, settings); });
}

bool SettingsStore::Save(const WindowPlacement& placement) const {
  return Update([&](IniFile& ini) { WriteWindowPlacement(ini, placement); });
}

bool SettingsStore::Save(const ThermoScale& scale) const {
  return Update([&](IniFile& ini) { WriteThermoScale(ini, scale); });
}

bool SettingsStore::Save(const LogFilterSettings& filter) const {
  return Update([&](IniFile& ini) { WriteLogFilter(ini, filter); });
}

}  // namespace fw
