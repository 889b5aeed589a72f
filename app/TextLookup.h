#pragma once
// How the window pieces fetch operator texts before and after the message catalogue is plugged in:
// a lookup (section, key, built-in default) -> UTF-8 text. An empty lookup means the built-in texts.

#include <QString>
#include <functional>
#include <string>
#include <string_view>

#include "station/Messages.h"

namespace fw {

using TextLookup =
    std::function<std::string(std::string_view section, std::string_view key, std::string_view fallback)>;

// The message's text through the lookup, or its built-in text when there is no lookup.
QString MessageText(const TextLookup& lookup, Msg message);

}  // namespace fw
