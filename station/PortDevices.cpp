/*
 * Lists the values a port name can be mapped to and tells which of them name a device file that is
 * absent. The folder scans produce paths as text; the choices are then gathered from the current
 * value, the port's default, those paths and the simulator, and each one is tested against the
 * file system as it is added. No state is kept, so every call reflects the machine at that moment.
 */
#include "station/PortDevices.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "base/Text.h"
#include "net/PortMap.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// Names such as ttyUSB12 under `folder`, sorted by their number.
std::vector<std::string> NumberedDevices(const fs::path& folder, std::string_view prefix) {
  // Sorting on the number puts ttyUSB2 before ttyUSB10, which sorting on the text would not.
  std::vector<std::pair<int, std::string>> found;
  // With an error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    int number = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    auto [end, error] = std::from_chars(first, last, number);
    // The whole rest of the name must be a number: a bare ttyS or a ttyS0x is passed over.
    if (error != std::errc() || end != last || first == last) continue;
    found.emplace_back(number, entry.path().string());
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  for (auto& [number, path] : found)
    paths.push_back(std::move(path));
  return paths;
}

std::vector<std::string> StableNames(const fs::path& folder) {
  std::vector<std::string> paths;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    paths.push_back(entry.path().string());
  std::sort(paths.begin(), paths.end());
  return paths;
}

bool NamesNoFile(const std::string& value) {
  const std::string trimmed = Trim(value);
  return trimmed.empty() || ParseSimulatorPort(trimmed) || trimmed.starts_with("usb:") ||
         trimmed.starts_with("w1:");
}

}  // namespace

// An adapter may appear twice, by its stable name and by its tty name; the two paths differ as
// text, so both are kept.
std::vector<std::string> PresentSerialDevices(const fs::path& devices) {
  std::vector<std::string> paths = StableNames(devices / "serial" / "by-id");
  for (const char* prefix : {"ttyUSB", "ttyACM", "ttyS"}) {
    std::vector<std::string> numbered = NumberedDevices(devices, prefix);
    paths.insert(paths.end(), numbered.begin(), numbered.end());
  }
  return paths;
}

bool PortDeviceMissing(const std::string& value) {
  if (NamesNoFile(value)) return false;
  std::error_code ec;
  // A path that cannot be checked counts as missing too, since exists then returns false.
  return !fs::exists(Trim(value), ec);
}

std::vector<PortDeviceChoice> PortDeviceChoices(const std::string& portName, const std::string& current,
                                                const std::vector<std::string>& present) {
  std::vector<PortDeviceChoice> choices;
  // A repeated value keeps its first place, so the order of the calls below is the order shown.
  auto add = [&choices](const std::string& value) {
    const bool known = std::any_of(choices.begin(), choices.end(),
                                   [&](const PortDeviceChoice& c) { return c.value == value; });
    if (!known) choices.push_back({value, PortDeviceMissing(value)});
  };
  // An empty current value is added as well, as a blank choice that is not missing.
  add(Trim(current));
  if (const std::string own = PortMap().Resolve(portName); !own.empty()) add(own);
  if (SameText(portName.substr(0, 3), "COM"))
    for (const std::string& device : present)
      add(device);
  add(kSimulatorPortValue);
  return choices;
}

}  // namespace fw
