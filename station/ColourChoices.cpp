#include "station/ColourChoices.h"

#include <algorithm>
#include <cstdio>

namespace fw {

int StandardColourIndex(int32_t colour) {
  const auto* found = std::find(kStandardColours.begin(), kStandardColours.end(), colour);
  return found == kStandardColours.end() ? -1 : static_cast<int>(found - kStandardColours.begin());
}

std::string CustomColourName(int32_t colour) {
  char text[16];
  std::snprintf(text, sizeof text, "$%08X", static_cast<uint32_t>(colour));
  return text;
}

}  // namespace fw
