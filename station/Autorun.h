#pragma once
// Starting the station with the user's log-on: an XDG autostart entry "Frostwarden.desktop".

#include <filesystem>
#include <string>

namespace fw {

struct AutostartEntry {
  std::filesystem::path folder;   // $XDG_CONFIG_HOME/autostart, normally ~/.config/autostart
  std::filesystem::path program;  // the executable the entry starts

  static AutostartEntry OfProcess();
  std::filesystem::path File() const { return folder / "Frostwarden.desktop"; }
};

// The Exec value that starts `program` whatever its path holds (blanks, quotes, "$", "%", backslashes).
std::string DesktopExecValue(const std::filesystem::path& program);

// On writes the entry for the program's current path (so a moved program is picked up); off removes it.
// False when that failed; callers do not report it.
bool SetAutorun(bool on, const AutostartEntry& entry);

}  // namespace fw
