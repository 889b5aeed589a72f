#pragma once
// The station folder: where the settings, the device lists, the journal and the logs live, and where the
// shipped languages, sounds and help are found.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct StationPaths {
  std::filesystem::path home;   // the station folder
  std::filesystem::path share;  // the installed resources (lower-case sub-folders "lang", "sound", "help")

  std::filesystem::path Settings() const { return home / "Frostwarden.INI"; }
  std::filesystem::path Data() const { return home / "Data"; }
  std::filesystem::path Journal() const { return Data() / "event.dat"; }
  std::filesystem::path Logs() const { return home / "LOG"; }
  // A resource such as ("Sound", "error.wav"): the station folder's own copy when it exists, else the
  // installed one when that exists, else the station folder's path.
  std::filesystem::path Resource(std::string_view folder, std::string_view file) const;
  // The station folder's own "Lang", then the installed one.
  std::vector<std::filesystem::path> LanguageFolders() const;
};

// What decides the station folder, gathered from the process so that the choice itself can be tested.
struct StationEnvironment {
  std::string frostwardenHome;          // FROSTWARDEN_HOME, empty when unset
  std::filesystem::path programFolder;  // the executable's folder
  std::string xdgDataHome;              // XDG_DATA_HOME, empty when unset
  std::string userHome;                 // HOME
  std::filesystem::path share;

  static StationEnvironment OfProcess();
};

// FROSTWARDEN_HOME; else the program folder when it holds the settings file or "Data" and is writable (a
// portable copy); else "frostwarden" in the XDG data folder. Nothing is created.
std::filesystem::path ChooseStationFolder(const StationEnvironment& environment);

// The station of this process, its folder created when missing.
StationPaths LocateStation(const StationEnvironment& environment = StationEnvironment::OfProcess());

}  // namespace fw
