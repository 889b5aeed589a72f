#pragma once
// Delphi-style format strings ("%d", "%s", "%2.2f", "%0.1f") checked against their arguments at run time.
// Patterns may come from language files, so a pattern that does not fit gives nullopt, never a crash.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace fw {

using FormatArg = std::variant<int64_t, double, std::string>;

std::optional<std::string> Format(std::string_view pattern, std::initializer_list<FormatArg> args);

// The user's decimal separator, from the locale of the environment unless set.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

// A real with `decimals` digits after the user's decimal separator.
std::string FormatFixed(double value, int decimals);

}  // namespace fw
