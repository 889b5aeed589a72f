#include "net/PortMap.h"

#include <charconv>

#include "base/Text.h"

namespace fw {

PortMap::PortMap(const std::map<std::string, std::string>& entries) {
  for (const auto& [name, value] : entries)
    entries_.try_emplace(UpperCase(Trim(name)), Trim(value));
}

std::string PortMap::Resolve(const std::string& portName) const {
  std::string name = UpperCase(Trim(portName));
  if (auto it = entries_.find(name); it != entries_.end()) return it->second;
  int number = 0;
  if (name.size() < 4) return {};
  auto [end, ec] = std::from_chars(name.data() + 3, name.data() + name.size(), number);
  if (ec != std::errc() || end != name.data() + name.size()) return {};
  std::string kind = name.substr(0, 3);
  if (kind == "COM" && number >= 1 && number <= 4) return "/dev/ttyS" + std::to_string(number - 1);
  if (kind == "USB" && number >= 1) return "usb:" + std::to_string(number);
  return {};
}

std::optional<SimulatorPort> ParseSimulatorPort(std::string_view value) {
  constexpr std::string_view kSimulator = "simulator";
  const std::string trimmed = Trim(value);
  if (SameText(trimmed, kSimulator)) return SimulatorPort{"Data/simnet.ini", true};
  if (trimmed.size() > kSimulator.size() && trimmed[kSimulator.size()] == ':' &&
      SameText(trimmed.substr(0, kSimulator.size()), kSimulator))
    return SimulatorPort{trimmed.substr(kSimulator.size() + 1), false};
  return std::nullopt;
}

std::string PortNameFor(int16_t portType, int portNum) {
  const char* kind = portType == 2 ? "LPT" : portType == 6 ? "USB" : "COM";
  return kind + std::to_string(portNum);
}

}  // namespace fw
