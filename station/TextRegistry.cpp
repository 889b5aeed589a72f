#include "station/TextRegistry.h"

#include "station/LanguageTraits.h"
#include "station/LogWindowTexts.h"
#include "station/MainFormTexts.h"
#include "station/ManagerTexts.h"
#include "station/Messages.h"
#include "station/OptionFormTexts.h"
#include "station/WindowTexts.h"

namespace fw {
namespace {

std::vector<std::span<const TextDefault>>& Tables() {
  static std::vector<std::span<const TextDefault>> tables{
      kMessages,          kJournalTexts,     kWindowTexts,     kMainFormTexts,
      kObjLstHeaderTexts, kEventFormTexts,   kThermoFormTexts, kAboutBoxTexts,
      kLogWindowTexts,    ActionTexts(),     kOptionFormTexts, kOptionComposedTexts,
      kOptionColourNames, kManagerFormTexts, kManagerOwnTexts, kLanguageTraits};
  return tables;
}

}  // namespace

TextTableRegistration::TextTableRegistration(std::span<const TextDefault> table) : table_(table) {
  Tables().push_back(table);
}

TextTableRegistration::~TextTableRegistration() {
  std::erase_if(Tables(), [&](std::span<const TextDefault> t) { return t.data() == table_.data(); });
}

std::vector<TextDefault> RegisteredTexts() {
  std::vector<TextDefault> texts;
  for (const auto& table : Tables())
    texts.insert(texts.end(), table.begin(), table.end());
  return texts;
}

}  // namespace fw
