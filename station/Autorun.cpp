#include "station/Autorun.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "base/FileIo.h"

namespace fw {
namespace fs = std::filesystem;

AutostartEntry AutostartEntry::OfProcess() {
  AutostartEntry entry;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (!home || !*home)
    if (const passwd* user = ::getpwuid(::getuid())) home = user->pw_dir;
  fs::path base =
      config && fs::path(config).is_absolute() ? fs::path(config) : fs::path(home ? home : "") / ".config";
  entry.folder = base / "autostart";
  std::error_code error;
  entry.program = fs::read_symlink("/proc/self/exe", error);
  return entry;
}

std::string DesktopExecValue(const fs::path& program) {
  // The argument is quoted with "`$\ escaped inside, "%" doubled against field codes; the whole value then
  // gets the string escapes of a desktop entry, which double every backslash once more.
  std::string quoted = "\"";
  for (char c : program.string()) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
    if (c == '%') quoted += '%';
  }
  quoted += '"';
  std::string value;
  for (char c : quoted) {
    switch (c) {
      case '\\':
        value += "\\\\";
        break;
      case '\n':
        value += "\\n";
        break;
      case '\r':
        value += "\\r";
        break;
      case '\t':
        value += "\\t";
        break;
      default:
        value += c;
    }
  }
  return value;
}

bool SetAutorun(bool on, const AutostartEntry& entry) {
  std::error_code error;
  if (!on) {
    fs::remove(entry.File(), error);
    return !error;
  }
  if (entry.program.empty()) return false;
  fs::create_directories(entry.folder, error);
  return WriteFileAtomically(entry.File().string(),
                             "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Frostwarden\n"
                             "Exec=" +
                                 DesktopExecValue(entry.program) + "\n");
}

}  // namespace fw
