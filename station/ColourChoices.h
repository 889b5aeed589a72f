#pragma once
// The colours a colour picker offers: the sixteen standard named colours, and any other value as a custom
// colour named "$" and its eight hexadecimal digits. Values as the settings hold them (red in the low byte).

#include <array>
#include <cstdint>
#include <string>

namespace fw {

inline constexpr std::array<int32_t, 16> kStandardColours{
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

// The position of a standard colour, -1 for a custom one.
int StandardColourIndex(int32_t colour);
// "$00C0FFEE": a custom colour's name.
std::string CustomColourName(int32_t colour);

}  // namespace fw
