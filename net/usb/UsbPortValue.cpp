#include "net/usb/UsbPortValue.h"

#include <charconv>

namespace fw {
namespace {

// A decimal number from 1 to `most`, the whole text.
std::optional<int> Number(std::string_view text, int most) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > most)
    return std::nullopt;
  return value;
}

constexpr size_t kMaxHubDepth = 7;  // a USB chain has at most seven tiers

}  // namespace

std::optional<UsbPortValue> ParseUsbPortValue(std::string_view value) {
  constexpr std::string_view kPrefix = "usb:";
  if (!value.starts_with(kPrefix) || value.size() == kPrefix.size()) return std::nullopt;
  value.remove_prefix(kPrefix.size());
  UsbPortValue parsed;
  const size_t dash = value.find('-');
  if (dash == std::string_view::npos) {
    const std::optional<int> index = Number(value, 127);
    if (!index) return std::nullopt;
    parsed.index = *index;
    return parsed;
  }
  const std::optional<int> bus = Number(value.substr(0, dash), 255);
  if (!bus) return std::nullopt;
  parsed.bus = *bus;
  std::string_view ports = value.substr(dash + 1);
  while (true) {
    const size_t dot = ports.find('.');
    const std::optional<int> port = Number(ports.substr(0, dot), 255);
    if (!port || parsed.ports.size() == kMaxHubDepth) return std::nullopt;
    parsed.ports.push_back(*port);
    if (dot == std::string_view::npos) return parsed;
    ports.remove_prefix(dot + 1);
  }
}

}  // namespace fw
