#include "net/sim/SimNetworkState.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>

#include "base/Text.h"
#include "net/sim/SimSwitch.h"
#include "net/sim/SimThermometer.h"

namespace fw {
namespace {

std::string RomText(const RomBytes& rom) {
  std::string text;
  char digits[3];
  for (auto byte = rom.rbegin(); byte != rom.rend(); ++byte) {
    std::snprintf(digits, sizeof digits, "%02X", *byte);
    text += digits;
  }
  return text;
}

std::optional<long> Number(const std::string& text, int base) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void Apply(SimDevice& device, const std::map<std::string, std::string>& keys) {
  const auto value = [&](const char* key) -> std::optional<std::string> {
    const auto it = keys.find(key);
    return it == keys.end() ? std::nullopt : std::optional(it->second);
  };
  if (auto* sw = dynamic_cast<SimSwitch*>(&device)) {
    if (const auto output = value("output"); output == "on" || output == "off") sw->output = *output == "on";
  } else if (auto* thermometer = dynamic_cast<SimThermometer*>(&device)) {
    const auto th = Number(value("th").value_or(""), 10), tl = Number(value("tl").value_or(""), 10),
               config = Number(value("config").value_or(""), 16);
    if (th && tl && config && *th >= -128 && *th <= 127 && *tl >= -128 && *tl <= 127 && *config >= 0 &&
        *config <= 0xFF)
      thermometer->RestoreEeprom(
          {static_cast<uint8_t>(*th), static_cast<uint8_t>(*tl), static_cast<uint8_t>(*config)});
  }
}

}  // namespace

std::string SimStateText(const SimNetwork& network) {
  std::ostringstream text;
  text << "; What the simulated devices keep between runs. Delete this file to return to the description.\n";
  for (const auto& device : network.Devices()) {
    if (const auto* sw = dynamic_cast<const SimSwitch*>(device.get())) {
      text << '[' << RomText(sw->Rom()) << "]\noutput = " << (sw->output ? "on" : "off") << '\n';
    } else if (const auto* thermometer = dynamic_cast<const SimThermometer*>(device.get())) {
      const auto& eeprom = thermometer->Eeprom();
      char config[3];
      std::snprintf(config, sizeof config, "%02X", eeprom[2]);
      text << '[' << RomText(thermometer->Rom()) << "]\nth = " << int{static_cast<int8_t>(eeprom[0])}
           << "\ntl = " << int{static_cast<int8_t>(eeprom[1])} << "\nconfig = " << config << '\n';
    }
  }
  return text.str();
}

void ApplySimState(SimNetwork& network, std::string_view text) {
  std::map<std::string, std::map<std::string, std::string>> sections;
  std::map<std::string, std::string>* section = nullptr;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    line = Trim(line.substr(0, line.find(';')));
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      section = &sections[UpperCase(line.substr(1, line.size() - 2))];
    } else if (const size_t equals = line.find('='); section && equals != std::string::npos) {
      (*section)[LowerCase(Trim(line.substr(0, equals)))] = LowerCase(Trim(line.substr(equals + 1)));
    }
  }
  for (const auto& device : network.Devices())
    if (const auto it = sections.find(RomText(device->Rom())); it != sections.end())
      Apply(*device, it->second);
}

}  // namespace fw
