#pragma once
// A USB device whose incoming transfers are the fuzzer's bytes: each takes a length byte and then as many
// bytes (at most 32), or fails for the lengths 0xFE (stall) and 0xFF (timeout). Once the bytes run out it
// stays silent. Outgoing transfers always pass.

#include <algorithm>
#include <span>

#include "net/usb/UsbTransport.h"

namespace fw {

class ScriptedUsb : public UsbTransport {
 public:
  explicit ScriptedUsb(std::span<const uint8_t> answers) : answers_(answers) {}

  UsbTransfer Control(uint8_t /*requestType*/, uint8_t /*request*/, uint16_t /*value*/, uint16_t /*index*/,
                      std::span<uint8_t> data, int /*timeoutMs*/) override {
    return {UsbStatus::Ok, data.size()};
  }
  UsbTransfer BulkOut(uint8_t /*endpoint*/, std::span<const uint8_t> data, int /*timeoutMs*/) override {
    return {UsbStatus::Ok, data.size()};
  }
  UsbTransfer BulkIn(uint8_t /*endpoint*/, std::span<uint8_t> data, int /*timeoutMs*/) override {
    return Next(data);
  }
  UsbTransfer InterruptIn(uint8_t /*endpoint*/, std::span<uint8_t> data, int /*timeoutMs*/) override {
    return Next(data);
  }
  UsbStatus ClearHalt(uint8_t /*endpoint*/) override { return UsbStatus::Ok; }

  bool Exhausted() const { return answers_.empty(); }

 private:
  UsbTransfer Next(std::span<uint8_t> data) {
    if (answers_.empty()) return {UsbStatus::Timeout, 0};
    const uint8_t length = answers_[0];
    answers_ = answers_.subspan(1);
    if (length == 0xFE) return {UsbStatus::Stall, 0};
    if (length == 0xFF) return {UsbStatus::Timeout, 0};
    const size_t count = std::min({size_t{length % 33u}, data.size(), answers_.size()});
    std::copy_n(answers_.begin(), count, data.begin());
    answers_ = answers_.subspan(count);
    return {UsbStatus::Ok, count};
  }

  std::span<const uint8_t> answers_;
};

}  // namespace fw
