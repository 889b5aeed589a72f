#pragma once
// Turns a thermometer's scratchpad into what the bank keeps and reports. No I/O: bytes captured from a
// sensor once decode the same way offline.

#include <array>
#include <cstdint>
#include <optional>

namespace fw {

using Scratchpad = std::array<uint8_t, 8>;  // the scratchpad without its CRC byte

struct ScratchpadReading {
  // The sensor still holds the 85 °C it starts with: it has not converted, so there is no reading.
  bool powerOn = false;
  // The bytes as the record keeps them in Data[0..7], with the resolution applied.
  std::array<int16_t, 8> words{};
  double celsius = 0.0;   // without correction
  int high = 0, low = 0;  // TH and TL, whole degrees Celsius
  // +1 at or above TH, -1 at or below TL, otherwise 0.
  int limitCheck = 0;
  int resolutionBits = 9;
};

// Nullopt for a family that is not a thermometer. Without high resolution, 0x10 readings are half degrees
// and 0x28 readings whole degrees.
std::optional<ScratchpadReading> DecodeScratchpad(int family, const Scratchpad& bytes,
                                                  bool highResolution = true);

}  // namespace fw
