// The kernel master backend on arbitrary messages from the w1 connector: it must never crash or hang, and
// a kernel that falls silent leaves the master gone, never as back in step.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz/ScriptedW1Connector.h"
#include "net/w1/KernelW1Bus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fw::w1::ParseConnectorMessage(std::span(data, size));
  auto connector = std::make_shared<fw::ScriptedW1Connector>(std::span(data, size));
  fw::KernelW1Bus::ListMasters(*connector);
  fw::KernelW1Bus bus(connector, 1);
  bus.Reset();
  bus.TouchByte(0xF0);
  bus.SearchPass({0x28, 0, 0, 0, 0, 0, 0, 0});
  bus.TakeFault();
  bus.Reset();
  bus.TouchByte(0xEC);
  std::array<uint8_t, 3> block = {0x44, 0xBE, 0xFF};
  bus.Block(block);
  bus.Select({0x28, 0x01, 0, 0, 0, 0, 0, 0xFF});
  bus.Block(block);
  bus.TouchBit(true);
  bus.TakeFault();
  if (!connector->Exhausted()) return 0;
  bus.Reset();
  if (bus.TakeFault() != fw::BusFault::Gone) std::abort();
  return 0;
}
