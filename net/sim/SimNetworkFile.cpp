#include "net/sim/SimNetworkFile.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <variant>
#include <vector>

#include "base/Text.h"
#include "net/sim/SimSwitch.h"
#include "net/sim/SimThermometer.h"

namespace fw {
namespace {

struct Entry {
  std::string key, value;
  int line;
};

struct Section {
  std::string name;
  int line;
  std::vector<Entry> entries;
};

struct ParseError {
  int line;
  std::string problem;
};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

// A whole text that is a number within [low, high].
template <class T>
std::optional<T> Parse(std::string_view text, T low, T high) {
  T value;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

std::optional<uint64_t> Hex(std::string_view text, size_t maxDigits) {
  uint64_t value;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (text.empty() || text.size() > maxDigits || ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

std::optional<bool> Flag(const std::string& text) {
  std::string word = UpperCase(text);
  if (word == "YES" || word == "ON" || word == "TRUE" || word == "1" || word == "HIGH") return true;
  if (word == "NO" || word == "OFF" || word == "FALSE" || word == "0" || word == "LOW") return false;
  return std::nullopt;
}

// "21.5", "constant 21.5", "ramp FROM TO SECONDS", "sine MEAN AMPLITUDE PERIOD", "walk START STEP [LOW
// HIGH]".
std::optional<TemperatureProfile> Profile(const std::string& text) {
  std::vector<std::string> words = Words(text);
  if (words.empty()) return std::nullopt;
  std::string kind = UpperCase(words[0]);
  if (words.size() == 1) kind = "CONSTANT", words.insert(words.begin(), kind);
  std::vector<double> args;
  for (size_t i = 1; i < words.size(); ++i) {
    auto value = Parse(words[i], -1e9, 1e9);
    if (!value) return std::nullopt;
    args.push_back(*value);
  }
  using P = TemperatureProfile;
  if (kind == "CONSTANT" && args.size() == 1) return P(P::Constant{args[0]});
  if (kind == "RAMP" && args.size() == 3 && args[2] >= 0) return P(P::Ramp{args[0], args[1], args[2]});
  if (kind == "SINE" && args.size() == 3 && args[2] > 0) return P(P::Sine{args[0], args[1], args[2]});
  if (kind == "WALK" && args.size() == 2) return P(P::RandomWalk{args[0], args[1], -55, 125});
  if (kind == "WALK" && args.size() == 4 && args[2] <= args[3])
    return P(P::RandomWalk{args[0], args[1], args[2], args[3]});
  return std::nullopt;
}

// One key: what it accepts (for the message) and how it applies a value; false for a value it rejects.
struct Key {
  const char* accepts;
  std::function<bool(const std::string&)> apply;
};
using KeyTable = std::map<std::string, Key>;

// A key whose value a parser turns into the target's value, or rejects with nullopt.
template <class T, class Parser>
Key ParsedKey(const char* accepts, T& target, Parser parse) {
  return {accepts, [&target, parse](const std::string& text) {
            auto value = parse(text);
            if (value) target = *value;
            return value.has_value();
          }};
}

template <class T>
Key RangeKey(const char* accepts, T& target, T low, T high) {
  return ParsedKey(accepts, target, [low, high](const std::string& text) { return Parse(text, low, high); });
}

// A flag, or with when = false its negation ("presence = no" sets noPresence).
Key FlagKey(bool& target, bool when = true) {
  return ParsedKey("yes or no", target, [when](const std::string& text) {
    auto flag = Flag(text);
    return flag ? std::optional<bool>(*flag == when) : std::nullopt;
  });
}

void AddFaultKeys(KeyTable& keys, SimFaults& faults) {
  keys["CRC_ERROR"] = RangeKey("a probability from 0 to 1", faults.crcErrorRate, 0.0, 1.0);
  keys["STUCK"] = FlagKey(faults.stuck);
  keys["ABSENT"] = FlagKey(faults.absent);
  keys["PRESENCE"] = FlagKey(faults.noPresence, false);
  keys["SHORT"] = FlagKey(faults.shorted);
}

std::optional<ParseError> Apply(const KeyTable& keys, const Section& section) {
  for (const Entry& entry : section.entries) {
    auto key = keys.find(UpperCase(entry.key));
    if (key == keys.end())
      return ParseError{entry.line, "unknown key '" + entry.key + "' in [" + section.name + "]"};
    if (!key->second.apply(entry.value))
      return ParseError{entry.line, "bad value '" + entry.value + "' for '" + entry.key + "': expected " +
                                        key->second.accepts};
  }
  return std::nullopt;
}

// Reads the family first, since it decides which keys the section takes.
std::optional<ParseError> AddDevice(SimNetwork& network, Section section) {
  auto familyEntry = std::find_if(section.entries.begin(), section.entries.end(),
                                  [](const Entry& e) { return SameText(e.key, "family"); });
  if (familyEntry == section.entries.end())
    return ParseError{section.line, "[" + section.name + "] has no family"};
  auto family = Hex(familyEntry->value, 2);
  if (!family || (*family != 0x10 && *family != 0x28 && *family != 0x05))
    return ParseError{familyEntry->line,
                      "bad value '" + familyEntry->value + "' for 'family': expected 10, 28 or 05"};
  section.entries.erase(familyEntry);

  std::optional<uint64_t> serial;
  TemperatureProfile profile;
  long th = 70, tl = 0, resolution = 12;
  bool parasite = false, output = false, inputHigh = true, alarmingPresence = false;
  SimFaults faults;
  KeyTable keys;
  keys["SERIAL"] =
      ParsedKey("up to 12 hexadecimal digits", serial, [](const std::string& text) { return Hex(text, 12); });
  keys["ALARM_PRESENCE"] = FlagKey(alarmingPresence);
  AddFaultKeys(keys, faults);
  if (*family == 0x05) {
    keys["OUTPUT"] = FlagKey(output);
    keys["INPUT"] = FlagKey(inputHigh);
  } else {
    keys["TEMPERATURE"] =
        ParsedKey("a number or constant, ramp, sine or walk with its numbers", profile, Profile);
    keys["TH"] = RangeKey("a whole number from -128 to 127", th, -128L, 127L);
    keys["TL"] = RangeKey("a whole number from -128 to 127", tl, -128L, 127L);
    keys["PARASITE"] = FlagKey(parasite);
    if (*family == 0x28) keys["RESOLUTION"] = RangeKey("9, 10, 11 or 12", resolution, 9L, 12L);
  }
  if (auto error = Apply(keys, section)) return error;
  if (!serial) return ParseError{section.line, "[" + section.name + "] has no serial"};

  RomBytes rom = MakeRom(static_cast<uint8_t>(*family), *serial);
  for (const auto& other : network.Devices())
    if (other->Rom() == rom)
      return ParseError{section.line, "[" + section.name + "] has the ROM number of [" + other->Name() + "]"};

  std::unique_ptr<SimDevice> device;
  if (*family == 0x05) {
    device = std::make_unique<SimSwitch>(section.name, rom, output, inputHigh);
  } else {
    uint8_t config = static_cast<uint8_t>((resolution - 9) << 5 | 0x1F);
    auto thermometer = std::make_unique<SimThermometer>(section.name, rom, profile, th, tl, config);
    thermometer->parasite = parasite;
    device = std::move(thermometer);
  }
  device->ownFaults = faults;
  device->alarmingPresence = alarmingPresence;
  network.Add(std::move(device));
  return std::nullopt;
}

std::optional<ParseError> SetUpNetwork(SimNetwork& network, const Section& section) {
  std::optional<long> seed;
  KeyTable keys;
  keys["SEED"] = ParsedKey("a whole number from 0 to 4294967295", seed,
                           [](const std::string& text) { return Parse(text, 0L, 4294967295L); });
  AddFaultKeys(keys, network.Environment().faults);
  auto error = Apply(keys, section);
  if (seed) network.Environment().Seed(static_cast<unsigned>(*seed));
  return error;
}

std::variant<std::vector<Section>, ParseError> Sections(std::string_view text) {
  std::vector<Section> sections;
  std::istringstream in{std::string(text)};
  int number = 0;
  for (std::string raw; std::getline(in, raw);) {
    ++number;
    std::string line = Trim(raw.substr(0, raw.find_first_of(";#")));
    if (line.empty()) continue;
    if (line.front() == '[') {
      if (line.back() != ']') return ParseError{number, "section header without ']'"};
      std::string name = Trim(line.substr(1, line.size() - 2));
      if (name.empty()) return ParseError{number, "section without a name"};
      for (const Section& s : sections)
        if (SameText(s.name, name)) return ParseError{number, "section [" + name + "] appears twice"};
      sections.push_back({name, number, {}});
      continue;
    }
    size_t equals = line.find('=');
    if (equals == std::string::npos) return ParseError{number, "expected KEY = VALUE or [SECTION]"};
    if (sections.empty()) return ParseError{number, "'" + line + "' before the first section"};
    Entry entry{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), number};
    for (const Entry& e : sections.back().entries)
      if (SameText(e.key, entry.key)) return ParseError{number, "key '" + entry.key + "' given twice"};
    sections.back().entries.push_back(entry);
  }
  return sections;
}

}  // namespace

SimNetworkLoad ParseSimNetwork(std::string_view text, const std::string& fileName) {
  auto failed = [&fileName](const ParseError& e) {
    return SimNetworkLoad{nullptr, fileName + ":" + std::to_string(e.line) + ": " + e.problem};
  };
  auto parsed = Sections(text);
  if (auto* error = std::get_if<ParseError>(&parsed)) return failed(*error);
  auto network = std::make_shared<SimNetwork>();
  for (Section& section : std::get<std::vector<Section>>(parsed)) {
    auto error = SameText(section.name, "network") ? SetUpNetwork(*network, section)
                                                   : AddDevice(*network, std::move(section));
    if (error) return failed(*error);
  }
  return {network, {}};
}

SimNetworkLoad LoadSimNetwork(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {nullptr, path + ": cannot open the network description"};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseSimNetwork(text.str(), path);
}

}  // namespace fw
