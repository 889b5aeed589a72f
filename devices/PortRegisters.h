#pragma once
// One way of reaching I/O registers: the machine's own, or a simulated register file.

#include <cstdint>

namespace fw {

class PortRegisters {
 public:
  virtual ~PortRegisters() = default;
  virtual uint8_t ReadByte(uint32_t address) = 0;
  virtual void WriteByte(uint32_t address, uint8_t value) = 0;
  // The four registers from the address on, the lowest first (little-endian), one byte at a time.
  virtual uint32_t ReadLong(uint32_t address);
  virtual void WriteLong(uint32_t address, uint32_t value);
};

}  // namespace fw
