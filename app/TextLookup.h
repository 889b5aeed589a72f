#pragma once
// How the window pieces fetch operator texts before and after the message catalogue is plugged in:
// a lookup (section, key, built-in default) -> UTF-8 text. An empty lookup means the built-in texts.

#include <QString>
#include <functional>
#include <string>
#include <string_view>

namespace fw {

using TextLookup =
    std::function<std::string(std::string_view section, std::string_view key, std::string_view fallback)>;

// The text of `key` in section "Messages", or `fallback` when there is no lookup.
QString MessageText(const TextLookup& lookup, std::string_view key, std::string_view fallback);

}  // namespace fw
