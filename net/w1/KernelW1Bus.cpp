#include "net/w1/KernelW1Bus.h"

#include <linux/connector.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace fw {
namespace {

constexpr uint8_t kMatchRom = 0x55, kSkipRom = 0xCC, kSearchRom = 0xF0, kAlarmSearch = 0xEC;
constexpr uint8_t kNoDevice = 19;     // ENODEV: the kernel knows no such master
constexpr uint8_t kNoPresence = 255;  // a reset that saw no presence pulse returns 1, sent as -1
constexpr int kListTimeoutMs = 1000;  // without the w1 module nobody answers at all

enum class Exchanged { Complete, Silent };

// Sends one w1 message and hands each reply to it to `onReply` (with whether it is a status reply, which
// carries our ack of 0, rather than data, which carries seq + 1) until that says the exchange is complete.
// Late replies to earlier requests pass by.
template <typename OnReply>
Exchanged Exchange(W1Connector& connector, uint32_t seq, const w1::Message& request, int timeoutMs,
                   OnReply onReply) {
  using Clock = std::chrono::steady_clock;
  if (!connector.Send(w1::BuildConnectorMessage(seq, 0, std::span(&request, 1)))) return Exchanged::Silent;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    std::optional<std::vector<uint8_t>> bytes;
    if (left <= 0 || !(bytes = connector.Receive(static_cast<int>(left)))) return Exchanged::Silent;
    const std::optional<w1::ConnectorMessage> reply = w1::ParseConnectorMessage(*bytes);
    if (!reply || reply->idx != CN_W1_IDX || reply->val != CN_W1_VAL || reply->seq != seq) continue;
    for (const w1::Message& message : reply->messages)
      if (onReply(message, reply->ack == 0)) return Exchanged::Complete;
  }
}

// Appends a command to a message's commands; a touch joins the touch before it.
void Append(std::vector<w1::CommandPart>& commands, w1::CommandPart command) {
  if (!commands.empty() && commands.back().cmd == w1::kCmdTouch && command.cmd == w1::kCmdTouch)
    commands.back().data.insert(commands.back().data.end(), command.data.begin(), command.data.end());
  else
    commands.push_back(std::move(command));
}

bool Bit(std::span<const uint8_t> bytes, size_t index) {
  return (bytes[index / 8] >> (index % 8)) & 1;
}

void SetBit(std::span<uint8_t> bytes, size_t index, bool value) {
  if (value) bytes[index / 8] = static_cast<uint8_t>(bytes[index / 8] | 1u << (index % 8));
}

// The 64 read-read-write triplets of a search pass that takes `path`, as 24 bytes of time slots.
std::vector<uint8_t> SearchSlots(const std::array<uint8_t, 8>& path) {
  std::vector<uint8_t> slots(24, 0);
  for (size_t bit = 0; bit < 64; ++bit) {
    SetBit(slots, 3 * bit, true);
    SetBit(slots, 3 * bit + 1, true);
    SetBit(slots, 3 * bit + 2, Bit(path, bit));
  }
  return slots;
}

}  // namespace

KernelW1Bus::KernelW1Bus(std::shared_ptr<W1Connector> connector, uint32_t master)
    : connector_(std::move(connector)), master_(master) {}

std::optional<std::vector<uint32_t>> KernelW1Bus::ListMasters(W1Connector& connector) {
  std::optional<std::vector<uint32_t>> masters;
  bool refused = false;
  const w1::Message request{w1::kListMasters, 0, {}, {}};
  Exchanged result =
      Exchange(connector, 0, request, kListTimeoutMs, [&](const w1::Message& reply, bool status) {
        if (reply.type != w1::kListMasters) return false;
        refused = status && reply.status != 0;
        if (!status) masters = w1::ParseMasterIds(reply.data);
        return refused || !status;
      });
  return result == Exchanged::Complete && !refused ? masters : std::nullopt;
}

void KernelW1Bus::Fail(BusFault fault) {
  if (fault_ != BusFault::Gone) fault_ = fault;
}

BusFault KernelW1Bus::TakeFault() {
  BusFault fault = fault_;
  if (fault_ != BusFault::Gone) fault_ = BusFault::None;
  return fault;
}

struct KernelW1Bus::Replies {
  std::vector<std::vector<uint8_t>> data;
  std::vector<uint8_t> status;
};

std::optional<KernelW1Bus::Replies> KernelW1Bus::Run(const std::vector<w1::CommandPart>& commands) {
  if (fault_ == BusFault::Gone) return std::nullopt;
  Replies replies{std::vector<std::vector<uint8_t>>(commands.size()), {}};
  bool failed = false;  // a garbled reply, or a command the kernel refused
  uint8_t refused = 0;  // the status of a request refused as a whole, such as one for an unknown master
  const w1::Message request{w1::kMasterCmd, 0, w1::MasterId(master_), w1::CommandData(commands)};
  Exchanged result =
      Exchange(*connector_, ++seq_, request, kReplyTimeoutMs, [&](const w1::Message& reply, bool status) {
        if (reply.type != w1::kMasterCmd || w1::MasterOf(reply) != master_) return false;
        const size_t index = replies.status.size();
        std::optional<std::vector<w1::CommandPart>> parts = w1::ParseCommands(reply.data);
        if (status && reply.status != 0 && parts && parts->empty()) {
          refused = reply.status;
          return true;
        }
        if (!parts || parts->size() != 1 || (*parts)[0].cmd != commands[index].cmd) {
          failed = true;
          return true;
        }
        if (!status) {
          std::vector<uint8_t>& data = replies.data[index];
          data.insert(data.end(), (*parts)[0].data.begin(), (*parts)[0].data.end());
          return false;
        }
        replies.status.push_back(reply.status);
        return replies.status.size() == commands.size();
      });
  if (result != Exchanged::Complete) {
    Fail(BusFault::Gone);
    return std::nullopt;
  }
  if (refused) {
    Fail(refused == kNoDevice ? BusFault::Gone : BusFault::Recovered);
    return std::nullopt;
  }
  for (size_t i = 0; !failed && i < commands.size(); ++i) {
    const uint8_t cmd = commands[i].cmd, status = replies.status[i];
    if (status == kNoDevice) {
      Fail(BusFault::Gone);
      return std::nullopt;
    }
    const bool echoes = cmd == w1::kCmdTouch || cmd == w1::kCmdRead;
    failed = (status != 0 && !(cmd == w1::kCmdReset && status == kNoPresence)) ||
             (echoes && replies.data[i].size() != commands[i].data.size());
  }
  if (failed) {
    Fail(BusFault::Recovered);
    return std::nullopt;
  }
  return replies;
}

ResetAnswer KernelW1Bus::StartStep(std::vector<w1::CommandPart> then, std::vector<w1::CommandPart> again) {
  then.insert(then.begin(), {w1::kCmdReset, {}});
  again.insert(again.begin(), {w1::kCmdReset, {}});
  selection_ = std::move(again);
  std::optional<Replies> replies = Run(then);
  return replies && replies->status[0] == 0 ? ResetAnswer::Presence : ResetAnswer::None;
}

ResetAnswer KernelW1Bus::Reset() {
  afterReset_ = true;
  pendingSearch_.reset();
  return StartStep({}, {});
}

ResetAnswer KernelW1Bus::Select(const Rom& rom) {
  afterReset_ = false;
  pendingSearch_.reset();
  roms_.reset();
  std::vector<uint8_t> match{kMatchRom};
  match.insert(match.end(), rom.begin(), rom.end());
  return StartStep({{w1::kCmdTouch, std::move(match)}},
                   {{w1::kCmdWrite, {kSearchRom}}, {w1::kCmdTouch, SearchSlots(rom)}});
}

bool KernelW1Bus::TouchBit(bool /*bit*/) {
  Fail(BusFault::Recovered);  // the connector moves whole bytes
  return true;
}

void KernelW1Bus::SetPowerLevel(PowerLevel /*level*/) {
  // The connector offers no pull-up control; see the header.
}

uint8_t KernelW1Bus::TouchByte(uint8_t byte) {
  // Right after a reset, a search command is held back for the pass that follows and a Skip ROM for the
  // first exchange; their bits are what the line shows while nobody answers.
  if (afterReset_ && (byte == kSearchRom || byte == kAlarmSearch)) {
    afterReset_ = false;
    pendingSearch_ = byte;
    return byte;
  }
  if (afterReset_ && byte == kSkipRom) {
    afterReset_ = false;
    selection_.push_back({w1::kCmdTouch, {byte}});
    return byte;
  }
  Block({&byte, 1});
  return byte;
}

void KernelW1Bus::Block(std::span<uint8_t> bytes) {
  afterReset_ = false;
  roms_.reset();
  std::vector<w1::CommandPart> message = std::exchange(selection_, {});
  if (pendingSearch_) Append(message, {w1::kCmdWrite, {*pendingSearch_}});
  pendingSearch_.reset();
  Append(message, {w1::kCmdTouch, {bytes.begin(), bytes.end()}});
  std::optional<Replies> replies = Run(message);
  if (!replies) return;
  const std::vector<uint8_t>& read = replies->data.back();
  std::copy(read.end() - static_cast<std::ptrdiff_t>(bytes.size()), read.end(), bytes.begin());
}

std::optional<std::vector<KernelW1Bus::Rom>> KernelW1Bus::Roms(uint8_t searchCommand) {
  if (roms_ && romsCommand_ == searchCommand) return roms_;
  roms_.reset();
  std::optional<Replies> replies =
      Run({{searchCommand == kAlarmSearch ? w1::kCmdAlarmSearch : w1::kCmdSearch, {}}});
  if (!replies) return std::nullopt;
  roms_ = w1::ParseRoms(replies->data[0]);
  romsCommand_ = searchCommand;
  if (!roms_) Fail(BusFault::Recovered);
  return roms_;
}

std::array<SearchTriplet, 64> KernelW1Bus::SearchPass(const std::array<uint8_t, 8>& wanted) {
  std::array<SearchTriplet, 64> steps;
  steps.fill({true, true, true});
  afterReset_ = false;
  if (!pendingSearch_) {
    Fail(BusFault::Recovered);  // no Search ROM or Alarm Search came before the pass
    return steps;
  }
  const uint8_t command = *pendingSearch_;
  pendingSearch_.reset();
  // A path of zeros starts a new search, which asks the kernel afresh.
  if (std::all_of(wanted.begin(), wanted.end(), [](uint8_t byte) { return byte == 0; })) roms_.reset();
  const std::optional<std::vector<Rom>> roms = Roms(command);
  if (!roms) return steps;

  // The path the listed devices lead along `wanted`, found as the wire would find it.
  std::vector<const Rom*> answering;
  for (const Rom& rom : *roms)
    answering.push_back(&rom);
  Rom path{};
  for (size_t bit = 0; bit < 64; ++bit) {
    if (answering.empty()) return steps;
    const bool anyZero =
        std::any_of(answering.begin(), answering.end(), [&](auto* r) { return !Bit(*r, bit); });
    const bool anyOne =
        std::any_of(answering.begin(), answering.end(), [&](auto* r) { return Bit(*r, bit); });
    const bool direction = anyZero && anyOne ? Bit(wanted, bit) : anyOne;
    SetBit(path, bit, direction);
    std::erase_if(answering, [&](auto* r) { return Bit(*r, bit) != direction; });
  }

  // The same pass on the wire, which the step's first exchange runs again.
  selection_ = {{w1::kCmdReset, {}}, {w1::kCmdWrite, {command}}, {w1::kCmdTouch, SearchSlots(path)}};
  std::optional<Replies> replies = Run(selection_);
  if (!replies || replies->status[0] != 0) return steps;
  const std::vector<uint8_t>& read = replies->data[2];
  for (size_t bit = 0; bit < 64; ++bit) {
    const bool idBit = Bit(read, 3 * bit), complementBit = Bit(read, 3 * bit + 1);
    if (idBit && complementBit) break;
    steps[bit] = {idBit, complementBit, idBit != complementBit ? idBit : Bit(path, bit)};
  }
  return steps;
}

}  // namespace fw
