#include "base/IniFile.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <set>
#include <utility>

#include "base/FileIo.h"
#include "base/Format.h"
#include "base/Text.h"

namespace fw {
namespace {

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

std::optional<int32_t> IniTextToInteger(std::string_view text) {
  bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (hex) {
    uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return static_cast<int32_t>(value);  // 0xFFFFFFFF is -1, as the station has always read it
  }
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (!text.empty() && text[0] == '+') return std::nullopt;
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> IniTextToFloat(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  std::string plain(text);
  // Either separator reads, so that a file written on a desktop with a decimal comma keeps its reals for a
  // service that runs in the C locale, and the other way round.
  const char separator = DecimalSeparator();
  for (char& c : plain) {
    if (c == separator || c == '.' || c == ',') {
      c = '.';
    } else if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-' && c != '+' && c != 'e' && c != 'E') {
      return std::nullopt;  // another separator, "inf", "nan", hexadecimal and the like
    }
  }
  double value = 0;
  auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string FloatToIniText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));  // d.dddddddddddddde±x
  std::string text(buffer);
  size_t e = text.find('e');
  int exponent = std::stoi(text.substr(e + 1));
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
  digits.erase(digits.find_last_not_of('0') + 1);
  std::string separator(1, DecimalSeparator());
  std::string out = value < 0 ? "-" : "";
  if (exponent >= -5 && exponent < 15) {
    if (exponent < 0)
      return out + "0" + separator + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0');
    return out + digits.substr(0, whole) + separator + digits.substr(whole);
  }
  out += digits.substr(0, 1);
  if (digits.size() > 1) out += separator + digits.substr(1);
  return out + "E" + std::to_string(exponent);
}

IniFile::IniFile(std::string path) : path_(std::move(path)) {
  if (auto bytes = ReadFileBytes(path_)) sections_ = FromBytes(*bytes).sections_;
}

IniFile IniFile::FromBytes(std::string_view bytes) {
  IniFile ini;
  ini.sections_.emplace_back();  // the lines before the first header
  std::string text = Cp1251ToUtf8(bytes);
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view raw = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

    std::string trimmed = Trim(raw);
    size_t close = trimmed.find(']');
    if (!trimmed.empty() && trimmed[0] == '[' && close != std::string::npos) {
      std::string name = Trim(std::string_view(trimmed).substr(1, close - 1));
      ini.sections_.push_back({std::string(raw), name, UpperCase(name), {}});
      continue;
    }
    Line line{std::string(raw), {}, {}, {}};
    size_t equals = raw.find('=');
    if (equals != std::string_view::npos) {
      line.key = Trim(raw.substr(0, equals));
      line.folded = UpperCase(line.key);
      line.value = Trim(raw.substr(equals + 1));
    }
    ini.sections_.back().lines.push_back(std::move(line));
  }
  return ini;
}

std::string IniFile::ToBytes() const {
  std::string text;
  for (const Section& section : sections_) {
    if (!section.text.empty()) text += section.text + "\r\n";
    for (const Line& line : section.lines)
      text += line.text + "\r\n";
  }
  return Utf8ToCp1251(text);
}

bool IniFile::Save() const {
  return WriteFileAtomically(path_, ToBytes());
}

const IniFile::Line* IniFile::Find(std::string_view section, std::string_view key) const {
  std::string folded = UpperCase(Trim(section));
  std::string foldedKey = UpperCase(Trim(key));
  if (foldedKey.empty()) return nullptr;
  for (const Section& s : sections_) {
    if (s.text.empty() || s.folded != folded) continue;
    for (const Line& line : s.lines)
      if (line.folded == foldedKey) return &line;
  }
  return nullptr;
}

IniFile::Line* IniFile::Find(std::string_view section, std::string_view key) {
  return const_cast<Line*>(std::as_const(*this).Find(section, key));
}

bool IniFile::SectionExists(std::string_view section) const {
  std::string folded = UpperCase(Trim(section));
  for (const Section& s : sections_)
    if (!s.text.empty() && s.folded == folded) return true;
  return false;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return Find(section, key) != nullptr;
}

std::vector<std::string> IniFile::Sections() const {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const Section& s : sections_)
    if (!s.text.empty() && seen.insert(s.folded).second) names.push_back(s.name);
  return names;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  std::set<std::string> seen;
  std::string folded = UpperCase(Trim(section));
  for (const Section& s : sections_) {
    if (s.text.empty() || s.folded != folded) continue;
    for (const Line& line : s.lines)
      if (!line.key.empty() && seen.insert(line.folded).second) keys.push_back(line.key);
  }
  return keys;
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
  const Line* line = Find(section, key);
  if (!line) return std::nullopt;
  return line->value;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  const Line* line = Find(section, key);
  return line ? line->value : std::string(fallback);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const {
  const Line* line = Find(section, key);
  return line ? IniTextToInteger(line->value).value_or(fallback) : fallback;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double fallback) const {
  const Line* line = Find(section, key);
  return line ? IniTextToFloat(line->value).value_or(fallback) : fallback;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::string name = Trim(section);
  std::string keyName = Trim(key);
  if (name.empty() || keyName.empty() || name.find(']') != std::string::npos ||
      keyName.find('=') != std::string::npos || HasLineBreak(name) || HasLineBreak(keyName) ||
      HasLineBreak(value))
    return false;
  if (Line* line = Find(name, keyName)) {
    line->value = Trim(value);
    line->text = line->key + "=" + std::string(value);
    return true;
  }
  Line line{keyName + "=" + std::string(value), keyName, UpperCase(keyName), Trim(value)};
  std::string folded = UpperCase(name);
  for (Section& s : sections_) {
    if (s.text.empty() || s.folded != folded) continue;
    // After the section's last non-blank line, so that a blank line before the next header stays there.
    auto at = s.lines.end();
    while (at != s.lines.begin() && Trim(std::prev(at)->text).empty())
      --at;
    s.lines.insert(at, std::move(line));
    return true;
  }
  sections_.push_back({"[" + name + "]", name, folded, {std::move(line)}});
  return true;
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, int64_t value) {
  return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

bool IniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  return WriteString(section, key, FloatToIniText(value));
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  std::string folded = UpperCase(Trim(section));
  std::string foldedKey = UpperCase(Trim(key));
  for (Section& s : sections_)
    if (!s.text.empty() && s.folded == folded)
      std::erase_if(s.lines, [&](const Line& line) { return !line.key.empty() && line.folded == foldedKey; });
}

void IniFile::EraseSection(std::string_view section) {
  std::string folded = UpperCase(Trim(section));
  std::erase_if(sections_, [&](const Section& s) { return !s.text.empty() && s.folded == folded; });
}

}  // namespace fw
