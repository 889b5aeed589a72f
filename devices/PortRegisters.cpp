#include "devices/PortRegisters.h"

namespace fw {

uint32_t PortRegisters::ReadLong(uint32_t address) {
  uint32_t value = 0;
  for (uint32_t k = 0; k < 4; ++k)
    value |= static_cast<uint32_t>(ReadByte(address + k)) << (8 * k);
  return value;
}

void PortRegisters::WriteLong(uint32_t address, uint32_t value) {
  for (uint32_t k = 0; k < 4; ++k)
    WriteByte(address + k, static_cast<uint8_t>(value >> (8 * k)));
}

}  // namespace fw
