#pragma once
// The kernel's w1 connector with one master, in process: it reads the requests as the kernel does and
// runs them on the simulated network's devices: list masters, reset, read, write, touch, and the
// kernel's whole search and alarm search, which return every ROM found. The commands of one message run
// one after the other, all of them even after a failed one, with nothing between them. Replies go to the
// asking socket, in the kernel's shape: data with ack seq + 1, then a status for every command; the
// kernel's events go only to sockets that joined the w1 group, as the station's does not. Tests can make
// the kernel refuse a command, tamper with replies, remove the master, or run the kernel's own search
// between requests.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "net/sim/SimNetwork.h"
#include "net/w1/W1Connector.h"
#include "net/w1/W1Protocol.h"

namespace fw::emu {

class FakeW1Connector : public W1Connector {
 public:
  static constexpr uint32_t kMaster = 1;  // the kernel numbers its masters from 1

  explicit FakeW1Connector(std::shared_ptr<SimNetwork> network) : network_(std::move(network)) {}

  bool Send(std::span<const uint8_t> message) override;
  // Null as soon as nothing is queued: in process, no reply comes later.
  std::optional<std::vector<uint8_t>> Receive(int timeoutMs) override;

  // The master is gone; every later request for it is refused with ENODEV.
  void RemoveMaster() { removed_ = true; }
  // Before each request from now on the kernel runs its periodic search of the bus, as it may between any
  // two requests; the search leaves the last device it found selected.
  void SearchBeforeEachRequest() { searchBetween_ = true; }
  // The next command is not run and its status carries this errno.
  void RefuseNextCommand(uint8_t error) { refusal_ = error; }
  // Rewrites the replies to the next request before they are received.
  void TamperWithNextReplies(std::function<void(std::deque<std::vector<uint8_t>>&)> tamper) {
    tamper_ = std::move(tamper);
  }
  // How many requests have come.
  int Requests() const { return requests_; }

 private:
  void MasterCommands(const w1::ConnectorMessage& request, const w1::Message& message);
  // Runs a command on the network: its status, and the data it reads into `data`.
  uint8_t Run(w1::CommandPart& command);
  std::vector<uint8_t> Search(uint8_t romCommand);
  void Reply(const w1::ConnectorMessage& request, uint32_t ack, w1::Message message);

  std::shared_ptr<SimNetwork> network_;
  SimBus bus_{network_};
  bool removed_ = false;
  bool searchBetween_ = false;
  uint8_t refusal_ = 0;
  int requests_ = 0;
  std::function<void(std::deque<std::vector<uint8_t>>&)> tamper_;
  std::deque<std::vector<uint8_t>> replies_;
};

}  // namespace fw::emu
