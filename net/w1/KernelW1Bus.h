#pragma once
// A 1-Wire master of the Linux kernel (w1-gpio, DS2482, the kernel's ds2490 driver) driven through the w1
// netlink connector. The kernel moves whole bytes and runs ROM searches itself:
// - bytes and blocks are W1_CMD_TOUCH; a lone time slot has no command, so TouchBit reports a fault;
// - the kernel runs the commands of one message under its bus lock, and between two messages its own
//   periodic search, its slave drivers or a sysfs reader may take the bus. So the first exchange of a step
//   goes out in one message with the step's reset and selection: a Match ROM (TMAccess) is made again by a
//   search pass to the same ROM, which no device answers with a side effect (a second Match ROM would
//   toggle a DS2405 again); a search pass is run again; a Skip ROM right after the reset is held back for
//   it. Later exchanges of the step follow alone: sending the step again would repeat a Convert T, a Copy
//   Scratchpad or a switch's toggle;
// - a Search ROM or Alarm Search right after a reset is held back for the search pass, which is answered
//   from the ROM list of the kernel's own search (or alarm search); then the pass is run on the wire as one
//   24-byte touch of its 64 read-read-write triplets, which leaves the found device selected as a real
//   search does (a Match ROM would toggle a DS2405);
// - a reset tells presence or none: the kernel sees neither an alarming presence nor a short;
// - the connector has no strong pull-up: the kernel's own pull-up serves only its own slave drivers, so a
//   parasite-powered conversion has only the master's pull-up resistor (or a DS2482's active pull-up),
//   which the DS18x20 data sheets do not count on.
// A failed request (an errno in the reply, a garbled reply) is a recovered fault; a master that is
// unknown to the kernel (removed) or silent is gone.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/OneWireBus.h"
#include "net/w1/W1Connector.h"
#include "net/w1/W1Protocol.h"

namespace fw {

class KernelW1Bus : public OneWireBus {
 public:
  static constexpr int kReplyTimeoutMs = 5000;  // a search of a long bus takes a good second

  KernelW1Bus(std::shared_ptr<W1Connector> connector, uint32_t master);

  // The kernel's master ids; null when the kernel does not answer (no w1 module) or refuses.
  static std::optional<std::vector<uint32_t>> ListMasters(W1Connector& connector);

  ResetAnswer Reset() override;
  ResetAnswer Select(const std::array<uint8_t, 8>& rom) override;
  bool TouchBit(bool bit) override;
  void SetPowerLevel(PowerLevel level) override;
  bool HasStrongPullUp() const override { return false; }
  uint8_t TouchByte(uint8_t byte) override;
  void Block(std::span<uint8_t> bytes) override;
  std::array<SearchTriplet, 64> SearchPass(const std::array<uint8_t, 8>& wanted) override;
  BusFault TakeFault() override;

 private:
  using Rom = std::array<uint8_t, 8>;
  struct Replies;
  // Sends the commands as one message: what each brought back and its status, or null after a failure,
  // which sets the fault. A reset that saw no presence is no failure.
  std::optional<Replies> Run(const std::vector<w1::CommandPart>& commands);
  // Starts a step: sends a reset and `then` in one message, and keeps the reset and `again` for the step's
  // first exchange. The reset's answer.
  ResetAnswer StartStep(std::vector<w1::CommandPart> then, std::vector<w1::CommandPart> again);
  void Fail(BusFault fault);
  std::optional<std::vector<Rom>> Roms(uint8_t searchCommand);

  std::shared_ptr<W1Connector> connector_;
  uint32_t master_;
  uint32_t seq_ = 0;
  BusFault fault_ = BusFault::None;
  bool afterReset_ = false;
  std::optional<uint8_t> pendingSearch_;  // Search ROM or Alarm Search, sent with the pass
  // How the step's first exchange reaches its device again: the reset and the selection after it; empty
  // before the first reset and once the first exchange went out.
  std::vector<w1::CommandPart> selection_;
  // The kernel's last ROM list, kept while the passes of one search follow each other with only resets
  // between: the kernel searches the whole bus each time it is asked.
  std::optional<std::vector<Rom>> roms_;
  uint8_t romsCommand_ = 0;
};

}  // namespace fw
