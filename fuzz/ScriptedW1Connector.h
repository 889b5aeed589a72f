#pragma once
// A w1 connector whose messages from the kernel are the fuzzer's bytes: each is a flags byte, a length
// byte and that many bytes. Flag 1 puts the sequence number of the last request into the message, so
// that the fuzzer reaches past the matching of replies to requests. Once the bytes run out it is silent.

#include <algorithm>
#include <cstring>
#include <span>

#include "net/w1/W1Connector.h"

namespace fw {

class ScriptedW1Connector : public W1Connector {
 public:
  explicit ScriptedW1Connector(std::span<const uint8_t> script) : script_(script) {}

  bool Send(std::span<const uint8_t> message) override {
    if (message.size() >= 12) std::memcpy(&seq_, message.data() + 8, sizeof seq_);
    return true;
  }
  std::optional<std::vector<uint8_t>> Receive(int /*timeoutMs*/) override {
    if (script_.size() < 2) {
      script_ = {};
      return std::nullopt;
    }
    const bool ownSeq = script_[0] & 1;
    const size_t length = std::min<size_t>(script_[1], script_.size() - 2);
    std::vector<uint8_t> message(script_.begin() + 2, script_.begin() + 2 + static_cast<ptrdiff_t>(length));
    script_ = script_.subspan(2 + length);
    if (ownSeq && message.size() >= 12) std::memcpy(message.data() + 8, &seq_, sizeof seq_);
    return message;
  }
  bool Exhausted() const { return script_.empty(); }

 private:
  std::span<const uint8_t> script_;
  uint32_t seq_ = 0;
};

}  // namespace fw
