#include "devices/Scratchpad.h"

#include <algorithm>

#include "net/TmexConst.h"

namespace fw {
namespace {

constexpr uint8_t kPowerOnDS1820[2] = {0xAA, 0x00};
constexpr uint8_t kPowerOnDS18B20[2] = {0x50, 0x05};
constexpr int kTH = 2, kTL = 3, kConfig = 4, kCountPerC = 7;

}  // namespace

std::optional<ScratchpadReading> DecodeScratchpad(int family, const Scratchpad& bytes, bool highResolution) {
  if (family != kFamilyDS1820 && family != kFamilyDS18B20) return std::nullopt;
  bool b20 = family == kFamilyDS18B20;
  const uint8_t* powerOn = b20 ? kPowerOnDS18B20 : kPowerOnDS1820;
  ScratchpadReading reading;
  reading.powerOn = bytes[0] == powerOn[0] && bytes[1] == powerOn[1];
  std::array<int16_t, 8> asRead{};
  std::copy(bytes.begin(), bytes.end(), asRead.begin());
  reading.words = asRead;
  if (!highResolution) {
    // Without COUNT_PER_C the 0x10 formula falls back to the half-degree value.
    if (b20)
      reading.words[0] &= 0xF0;
    else
      reading.words[kCountPerC] = 0;
  }
  // The 0x10 family checks the bytes as read, count registers included, whatever the resolution.
  reading.limitCheck = b20 ? DS18B20LimitCheck(reading.words) : DS1820LimitCheck(asRead);
  reading.celsius = b20 ? DS18B20Temperature(reading.words, 0.0) : DS1820Temperature(reading.words, 0.0);
  reading.high = static_cast<int8_t>(bytes[kTH]);
  reading.low = static_cast<int8_t>(bytes[kTL]);
  if (b20) reading.resolutionBits = 9 + ((bytes[kConfig] >> 5) & 3);
  return reading;
}

}  // namespace fw
