#pragma once
// The way to the kernel's w1 connector: the netlink socket, or an in-process fake in tests. It moves
// whole connector messages (connector header and w1 messages); what they mean is the bus's business.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace fw {

class W1Connector {
 public:
  virtual ~W1Connector() = default;
  // False when the message could not be handed to the kernel.
  virtual bool Send(std::span<const uint8_t> message) = 0;
  // The next message from the kernel, or null when none came within the time.
  virtual std::optional<std::vector<uint8_t>> Receive(int timeoutMs) = 0;
};

}  // namespace fw
