#pragma once
// The operator texts the core composes: the message catalogue's text of a key (the language in use, else the
// built-in text). A translation whose placeholders do not fit the arguments gives way to the built-in text,
// so a bad language file can never break a status line.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/Format.h"

namespace fw {

class StationTexts {
 public:
  using Lookup =
      std::function<std::string(std::string_view section, std::string_view key, std::string_view fallback)>;

  // Another catalogue than the program's (Messages.h), for a window that keeps its own.
  Lookup lookup;

  // Any section, such as a window's ("TLogObjForm").
  std::string Text(std::string_view section, std::string_view key, std::string_view fallback) const;
  // Section "Messages".
  std::string Message(std::string_view key, std::string_view fallback) const;
  std::string Message(std::string_view key, std::string_view fallback,
                      std::initializer_list<FormatArg> args) const;
};

}  // namespace fw
