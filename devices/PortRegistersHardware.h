#pragma once
// The machine's I/O registers: a parallel port's data register through its ppdev device (/dev/parportN),
// any other register through /dev/port. Registers that neither reaches read 0 and lose writes.

#include <cstdint>
#include <map>

#include "devices/PortRegisters.h"

namespace fw {

class HardwareRegisters : public PortRegisters {
 public:
  HardwareRegisters() = default;
  HardwareRegisters(const HardwareRegisters&) = delete;
  HardwareRegisters& operator=(const HardwareRegisters&) = delete;
  ~HardwareRegisters() override;

  // True when /dev/port or at least one parallel port could be opened.
  bool Open();

  uint8_t ReadByte(uint32_t address) override;
  void WriteByte(uint32_t address, uint8_t value) override;

 private:
  int devPort_ = -1;
  std::map<uint32_t, int> parports_;  // data register address -> claimed ppdev descriptor
};

}  // namespace fw
