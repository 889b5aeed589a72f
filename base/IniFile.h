#pragma once
// An INI file with the Windows rules the station's files follow: "[Section]" headers and "key=value" lines,
// sections and keys found without regard to letter case, the first occurrence winning, surrounding blanks
// trimmed, Windows-1251 on disk and UTF-8 in memory. Writes change only the lines they touch, so other
// sections, unknown keys, comments and their order survive; Save replaces the file atomically.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class IniFile {
 public:
  IniFile() = default;
  // Reads the file when it exists; a missing or unreadable file gives an empty one with that path.
  explicit IniFile(std::string path);

  // Parses Windows-1251 text; never fails, lines it cannot use are kept as they are.
  static IniFile FromBytes(std::string_view bytes);
  std::string ToBytes() const;

  const std::string& Path() const { return path_; }
  // Writes a temporary file beside Path() and renames it over the old one; false when that failed.
  bool Save() const;

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // Section names and the keys of one section in file order, each name once.
  std::vector<std::string> Sections() const;
  std::vector<std::string> Keys(std::string_view section) const;

  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
  // Decimal, or hexadecimal after "0x"; anything else gives the fallback.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const;
  // True for any integer but 0.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;
  // A real with the user's decimal separator.
  double ReadFloat(std::string_view section, std::string_view key, double fallback) const;

  // Each write is false, and changes nothing, for a name or value that cannot stand in an INI line
  // (a line break anywhere, "=" in a key, "]" in a section name, an empty name).
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  bool WriteInteger(std::string_view section, std::string_view key, int64_t value);
  bool WriteBool(std::string_view section, std::string_view key, bool value);
  // General form with up to 15 significant digits.
  bool WriteFloat(std::string_view section, std::string_view key, double value);

  void DeleteKey(std::string_view section, std::string_view key);
  void EraseSection(std::string_view section);

 private:
  struct Line {
    std::string text;    // as read or last written
    std::string key;     // trimmed, empty for a line that holds no entry
    std::string folded;  // upper-case key for lookups
    std::string value;   // trimmed
  };
  struct Section {
    std::string text;  // the header line, empty for the lines before the first header
    std::string name;
    std::string folded;
    std::vector<Line> lines;
  };

  Line* Find(std::string_view section, std::string_view key);
  const Line* Find(std::string_view section, std::string_view key) const;

  std::string path_;
  std::vector<Section> sections_;
};

// Real numbers as the INI file holds them: general form, up to 15 significant digits, the user's
// decimal separator; parsing gives nullopt for anything else.
std::string FloatToIniText(double value);
std::optional<double> IniTextToFloat(std::string_view text);
std::optional<int32_t> IniTextToInteger(std::string_view text);

}  // namespace fw
