#include "station/LanguageTraits.h"

#include <algorithm>
#include <optional>

#include "station/StationTexts.h"
#include "base/DateTime.h"

namespace fw {
namespace {

std::optional<MonthNames> TwelveNames(const std::string& list) {
  MonthNames names;
  size_t start = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const size_t comma = list.find(',', start);
    if ((comma == std::string::npos) != (i + 1 == names.size())) return std::nullopt;
    names[i] = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (names[i].empty()) return std::nullopt;
    start = comma + 1;
  }
  return names;
}

MonthNames Months(const StationTexts& texts, const TextDefault& entry) {
  return TwelveNames(texts.Text(entry)).value_or(*TwelveNames(std::string(entry.text)));
}

}  // namespace

std::string LanguageLocale(const StationTexts& texts) {
  const std::string code = texts.Text(kLanguageTraits[0]);
  const bool letters = !code.empty() && std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  });
  return letters ? code : std::string(kLanguageTraits[0].text);
}

void UseLanguageMonths(const StationTexts& texts) {
  SetMonthNames(Months(texts, kLanguageTraits[1]), Months(texts, kLanguageTraits[2]));
}

}  // namespace fw
