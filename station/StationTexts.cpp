/*
 * Finds the text for a key, from the lookup when one is set, else from the language files, else
 * the built-in text, and fills in its arguments.
 */
#include "station/StationTexts.h"

#include "station/Languages.h"

namespace fw {

std::string StationTexts::Text(std::string_view section, std::string_view key,
                               std::string_view fallback) const {
  if (lookup) return lookup(section, key, fallback);
  if (languages_)
    if (auto text = languages_->Translated(section, key)) return *text;
  return std::string(fallback);
}

std::string StationTexts::Text(const TextDefault& text) const {
  return Text(text.section, text.key, text.text);
}

std::string StationTexts::Text(const TextDefault& text, std::initializer_list<FormatArg> args) const {
  if (auto composed = Format(Text(text), args)) return *composed;
  // Reached when the found text does not fit the arguments; if the built-in text does not fit
  // either, it is returned with its placeholders unfilled.
  return Format(text.text, args).value_or(std::string(text.text));
}

StationTexts::Lookup StationTexts::AsLookup() const {
  return [this](std::string_view section, std::string_view key, std::string_view fallback) {
    return Text(section, key, fallback);
  };
}

}  // namespace fw
