#include "net/serial/PassiveProtocol.h"

namespace fw::passive {

std::optional<ResetAnswer> DecodeResetEcho(uint8_t echo) {
  if (echo & ~kResetByte) return std::nullopt;
  if (echo == kResetByte) return ResetAnswer::None;
  return echo == 0 ? ResetAnswer::Short : ResetAnswer::Presence;
}

std::optional<bool> DecodeSlotEcho(uint8_t sent, uint8_t echo) {
  if (echo & ~sent) return std::nullopt;
  return (echo & 0x01) != 0;
}

}  // namespace fw::passive
