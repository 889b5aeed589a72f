#include "app/core/StationTexts.h"

#include "app/core/Messages.h"

namespace fw {

std::string StationTexts::Text(std::string_view section, std::string_view key,
                               std::string_view fallback) const {
  return lookup ? lookup(section, key, fallback) : std::string(fallback);
}

std::string StationTexts::Message(std::string_view key, std::string_view fallback) const {
  return Text("Messages", key, fallback);
}

std::string StationTexts::Message(std::string_view key, std::string_view fallback,
                                  std::initializer_list<FormatArg> args) const {
  if (auto text = Format(Message(key, fallback), args)) return *text;
  return Format(fallback, args).value_or(std::string(fallback));
}

}  // namespace fw
