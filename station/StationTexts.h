#pragma once
// The station's message catalogue: the text of a key in the language in use, else the built-in text.
// A translation whose placeholders do not fit the arguments gives way to the built-in text, so a bad
// language file can never break a status line.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "station/Messages.h"
#include "base/Format.h"

namespace fw {

class Languages;

class StationTexts {
 public:
  using Lookup =
      std::function<std::string(std::string_view section, std::string_view key, std::string_view fallback)>;

  // Without languages: the built-in texts.
  explicit StationTexts(const Languages* languages = nullptr) : languages_(languages) {}

  // Another source than the language files, for a tool or a test that brings its own.
  Lookup lookup;

  // Any section, such as a window's ("TLogObjForm").
  std::string Text(std::string_view section, std::string_view key, std::string_view fallback) const;
  std::string Text(const TextDefault& text) const;
  std::string Text(const TextDefault& text, std::initializer_list<FormatArg> args) const;
  std::string Message(Msg message) const { return Text(MessageDefault(message)); }
  std::string Message(Msg message, std::initializer_list<FormatArg> args) const {
    return Text(MessageDefault(message), args);
  }
  // This catalogue as a lookup for the window pieces; it must outlive the lookup.
  Lookup AsLookup() const;

 private:
  const Languages* languages_;
};

}  // namespace fw
