#include "station/ColourChoices.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(ColourChoices, StandardColoursByPositionOthersByTheirDigits) {
  const std::pair<int32_t, int> standard[] = {{0x000000, 0},  {0xC0C0C0, 8},  {0x0000FF, 9},
                                              {0xFFFFFF, 15}, {0x123456, -1}, {-1, -1}};
  for (const auto& [colour, index] : standard)
    EXPECT_EQ(StandardColourIndex(colour), index) << colour;
  const std::pair<int32_t, const char*> names[] = {
      {0x123456, "$00123456"}, {0xABCDEF, "$00ABCDEF"}, {0, "$00000000"}, {-1, "$FFFFFFFF"}};
  for (const auto& [colour, name] : names)
    EXPECT_EQ(CustomColourName(colour), name);
}

}  // namespace
}  // namespace fw
