#pragma once
// Built-in texts (section, key, default) that code looks up in the language files. Every table of them is
// registered here, so that a test can hold each shipped language file against all of them.

#include <span>
#include <string_view>
#include <vector>

namespace fw {

struct TextDefault {
  std::string_view section;
  std::string_view key;
  std::string_view text;  // the built-in (Russian) text, a format pattern where the text takes arguments
};

// The catalogue "Messages" (Mes1..Mes79), the window texts of WindowTexts.h and every registered table.
std::vector<TextDefault> RegisteredTexts();

// A window's own table: `static const TextTableRegistration kRegistered(kMyTexts);` in its source file.
class TextTableRegistration {
 public:
  explicit TextTableRegistration(std::span<const TextDefault> table);
  ~TextTableRegistration();
  TextTableRegistration(const TextTableRegistration&) = delete;
  TextTableRegistration& operator=(const TextTableRegistration&) = delete;

 private:
  std::span<const TextDefault> table_;
};

}  // namespace fw
