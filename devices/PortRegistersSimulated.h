#pragma once
// A register file in memory for the demo station and the tests: every register holds what was written.

#include <array>
#include <cstdint>

#include "devices/PortRegisters.h"

namespace fw {

class SimulatedRegisters : public PortRegisters {
 public:
  static constexpr uint32_t kSpace = 0x10000;  // the I/O address space; beyond it reads give 0

  uint8_t ReadByte(uint32_t address) override { return address < kSpace ? bytes_[address] : 0; }
  void WriteByte(uint32_t address, uint8_t value) override {
    if (address < kSpace) bytes_[address] = value;
  }

 private:
  std::array<uint8_t, kSpace> bytes_{};
};

}  // namespace fw
