#pragma once
// The comma text of an archive's file list: items joined by ",", an item with a blank, a control
// character, a double quote or a comma written in double quotes with its quotes doubled.

#include <string>
#include <string_view>
#include <vector>

namespace fw {

std::string JoinCommaText(const std::vector<std::string>& items);
// Blanks and control characters between items are skipped; an unquoted item ends at the first blank,
// control character or comma; a comma at the very end adds an empty item.
std::vector<std::string> SplitCommaText(std::string_view text);

}  // namespace fw
