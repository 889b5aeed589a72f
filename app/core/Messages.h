#pragma once
// The message catalogue: operator texts that the program composes, looked up in the current language
// (Languages.h) with their built-in Russian defaults. Composed texts go through the type-safe Format; a
// translation whose placeholders do not fit the arguments gives way to the built-in text.

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "app/core/TextRegistry.h"
#include "base/Format.h"

namespace fw {

inline constexpr int kMessageCount = 79;
// Section "Messages", keys "Mes1".."Mes79": kMessages[n - 1] is Mes<n>.
extern const std::array<TextDefault, kMessageCount> kMessages;

// The value in the current language, or `fallback` when no language is in use or the key is missing; a
// malformed value gives an empty text.
std::string Message(std::string_view section, std::string_view key, std::string_view fallback);
std::string Message(const TextDefault& text);
std::string Message(const TextDefault& text, std::initializer_list<FormatArg> args);

// Catalogue text Mes<number> (1..79); empty for another number.
std::string Mes(int number);
std::string Mes(int number, std::initializer_list<FormatArg> args);

}  // namespace fw
