#pragma once
// The kernel's w1 connector on a netlink socket (NETLINK_CONNECTOR), for requests and their replies only.

#include <memory>
#include <string>

#include "net/w1/W1Connector.h"

namespace fw {

class NetlinkW1Connector : public W1Connector {
 public:
  // Null with the problem when the socket cannot be had: no connector in the kernel, or a system that
  // refuses it to this user.
  static std::unique_ptr<NetlinkW1Connector> Open(std::string& problem);
  ~NetlinkW1Connector() override;

  bool Send(std::span<const uint8_t> message) override;
  std::optional<std::vector<uint8_t>> Receive(int timeoutMs) override;
  // Why the last send failed, empty when none did.
  const std::string& SendProblem() const { return sendProblem_; }

 private:
  explicit NetlinkW1Connector(int fd) : fd_(fd) {}
  int fd_;
  std::string sendProblem_;
};

}  // namespace fw
