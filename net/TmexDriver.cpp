#include "net/TmexDriver.h"

namespace fw {

uint16_t TmexDriver::TMCRC(int16_t count, const uint8_t* bytes, uint16_t crc, int16_t /*crcType*/) {
  uint8_t value = static_cast<uint8_t>(crc);
  for (int i = 0; i < count; ++i) {
    uint8_t byte = bytes[i];
    for (int bit = 0; bit < 8; ++bit) {
      bool mix = (value ^ byte) & 1;
      value >>= 1;
      if (mix) value ^= 0x8C;  // x^8 + x^5 + x^4 + 1, reflected
      byte >>= 1;
    }
  }
  return value;
}

}  // namespace fw
