#include "net/serial/SerialAdapterBus.h"

namespace fw {

BusFault SerialAdapterBus::TakeFault() {
  BusFault fault = fault_;
  if (fault == BusFault::Recovered) fault_ = BusFault::None;
  return fault;
}

bool SerialAdapterBus::Transfer(std::span<const uint8_t> out, std::span<uint8_t> in) {
  // Whatever came unasked (a late answer, noise) would shift every answer after it.
  line_->DropInput();
  return line_->Write(out) && line_->Read(in, kReplyTimeoutMs) == in.size();
}

bool SerialAdapterBus::Exchange(std::span<const uint8_t> out, std::span<uint8_t> in) {
  return !Faulted() && (Transfer(out, in) || Fail());
}

bool SerialAdapterBus::Fail() {
  if (Faulted()) return false;
  fault_ = !line_->Gone() && Detect() ? BusFault::Recovered : BusFault::Gone;
  return false;
}

}  // namespace fw
