/*
 * Decides which folder a station lives in and where its resources are read from. OfProcess gathers
 * the environment values, the program's folder and the installed resources, ChooseStationFolder
 * picks the folder from them, and LocateStation creates it. StationPaths then looks for a resource
 * in the station folder before the installed one.
 */
#include "station/StationFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace fw {
namespace fs = std::filesystem;

namespace {

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool Exists(const fs::path& path) {
  std::error_code error;
  // An error while checking, such as a folder that may not be searched, counts as missing instead
  // of throwing.
  return fs::exists(path, error);
}

// The installed resources keep their sub-folders in lower case ("Sound" is "sound" there).
fs::path Shipped(const fs::path& share, std::string_view folder) {
  std::string name(folder);
  // tolower is undefined for most negative values, which a plain char can hold, hence the unsigned
  // char.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return share / name;
}

}  // namespace

fs::path StationPaths::Resource(std::string_view folder, std::string_view file) const {
  fs::path own = home / folder / file;
  fs::path shipped = Shipped(share, folder) / file;
  return !Exists(own) && Exists(shipped) ? shipped : own;
}

std::vector<fs::path> StationPaths::LanguageFolders() const {
  return {home / "Lang", Shipped(share, "Lang")};
}

StationEnvironment StationEnvironment::OfProcess() {
  StationEnvironment environment;
  environment.frostwardenHome = EnvironmentValue("FROSTWARDEN_HOME");
  environment.xdgDataHome = EnvironmentValue("XDG_DATA_HOME");
  environment.userHome = EnvironmentValue("HOME");
  if (environment.userHome.empty())
    if (const passwd* user = ::getpwuid(::getuid())) environment.userHome = user->pw_dir;
  std::error_code error;
  environment.programFolder = fs::read_symlink("/proc/self/exe", error).parent_path();
  // A package unpacked under another prefix still finds the files it brought.
  const fs::path beside = (environment.programFolder / FW_SHARE_FROM_PROGRAM).lexically_normal();
  environment.share = Exists(beside) ? beside : fs::path(FW_SHARE_DIR);
  return environment;
}

fs::path ChooseStationFolder(const StationEnvironment& environment) {
  if (!environment.frostwardenHome.empty()) return environment.frostwardenHome;
  const fs::path& program = environment.programFolder;
  bool portable = Exists(StationPaths{program, {}}.Settings()) || Exists(program / "Data");
  // An unknown program folder is an empty path, which would make the two checks above look in the
  // current directory, so it never counts as portable.
  if (!program.empty() && portable && ::access(program.c_str(), W_OK) == 0) return program;
  // XDG wants relative values ignored.
  fs::path data = fs::path(environment.xdgDataHome).is_absolute()
                      ? fs::path(environment.xdgDataHome)
                      : fs::path(environment.userHome) / ".local/share";
  // With XDG_DATA_HOME unset or "data" and HOME "/home/u" this gives
  // "/home/u/.local/share/frostwarden".
  return data / "frostwarden";
}

StationPaths LocateStation(const StationEnvironment& environment) {
  StationPaths paths{ChooseStationFolder(environment), environment.share};
  std::error_code error;
  fs::create_directories(paths.home, error);
  return paths;
}

}  // namespace fw
