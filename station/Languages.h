#pragma once
// Interface languages: every ".lng" file (an INI file in Windows-1251) of the language folders is one
// language named after the file. One of them at a time is in use; the station's catalogue (StationTexts.h)
// looks texts up in it.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class IniFile;

// A language file value: 'quoted text' with '' for a quote, and #<decimal> outside quotes for the character
// with that code (below 256 a Windows-1251 character, above a Unicode code point); a value that does not
// begin with a quote (after any #codes) is plain text in which #<decimal> still stands for a character.
// nullopt for a malformed value: an unmatched quote, text after a closing quote that is not a #code, or a
// code beyond Unicode.
std::optional<std::string> DecodeLanguageValue(std::string_view value);

struct LanguageInfo {
  std::string name;  // the file name without ".lng"
  std::filesystem::path file;
};

class Languages {
 public:
  // Scans the folders in order (the station's own first); a later folder adds only names not seen yet.
  // Within a folder the languages come in file-name order.
  explicit Languages(const std::vector<std::filesystem::path>& folders);

  const std::vector<LanguageInfo>& List() const { return list_; }
  // Names compare without regard to letter case and surrounding blanks; -1 when there is none.
  int Find(std::string_view name) const;
  // The saved language when it exists, else the first one; with none, the built-in texts. Returns the
  // name to remember: the language's name, or "Русский" when there is no language at all.
  std::string Choose(std::string_view savedName);
  // Loads the language file and puts it in use; false for a bad index.
  bool SetCurrent(int index);
  int Current() const { return current_; }
  // Back to the built-in texts.
  void UseBuiltInTexts();

  // The decoded value of the key in the language in use; nullopt when none is in use or the key is
  // missing. A malformed value gives an empty text.
  std::optional<std::string> Translated(std::string_view section, std::string_view key) const;

 private:
  std::vector<LanguageInfo> list_;
  int current_ = -1;
  std::shared_ptr<const IniFile> inUse_;
};

}  // namespace fw
