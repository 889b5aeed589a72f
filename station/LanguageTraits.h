#pragma once
// What a language file says about its language beyond the texts: the locale code that picks the help pages
// and the toolkit's own translations, and the month names that dates take in that language.

#include <array>
#include <string>

#include "station/TextRegistry.h"

namespace fw {

class StationTexts;

inline constexpr auto kLanguageTraits = std::to_array<TextDefault>({
    {"Language", "Locale", "ru"},
    {"Language", "Months",
     "января,февраля,марта,апреля,мая,июня,июля,августа,сентября,октября,ноября,декабря"},
    {"Language", "ShortMonths", "янв,фев,мар,апр,мая,июн,июл,авг,сен,окт,ноя,дек"},
});

// "ru", "en": letters only, so that it can name a file without reaching outside its folder.
std::string LanguageLocale(const StationTexts& texts);
// Dates formatted from now on name their months in the language in use; a list that is not twelve names
// gives way to the built-in one.
void UseLanguageMonths(const StationTexts& texts);

}  // namespace fw
