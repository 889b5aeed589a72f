#include "app/core/TextRegistry.h"

#include "app/core/LanguageTraits.h"
#include "app/core/LogWindowTexts.h"
#include "app/core/MainFormTexts.h"
#include "app/core/ManagerTexts.h"
#include "app/core/Messages.h"
#include "app/core/OptionFormTexts.h"
#include "app/core/WindowTexts.h"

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
