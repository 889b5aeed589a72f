#include "tools/emulators/FakeW1Connector.h"

#include <cerrno>
#include <utility>

namespace fw::emu {
namespace {

constexpr uint8_t kSearchRom = 0xF0, kAlarmSearch = 0xEC;
constexpr int kMaxSlaves = 64;  // the kernel's default max_slave_count ends a search there

}  // namespace

bool FakeW1Connector::Send(std::span<const uint8_t> bytes) {
  ++requests_;
  const std::optional<w1::ConnectorMessage> request = w1::ParseConnectorMessage(bytes);
  if (!request) return true;  // the connector drops what it cannot read
  if (searchBetween_) Search(kSearchRom);
  const size_t before = replies_.size();
  for (const w1::Message& message : request->messages) {
    if (message.type == w1::kListMasters) {
      w1::Message list{w1::kListMasters, 0, {}, {}};
      const std::array<uint8_t, 8> id = w1::MasterId(kMaster);
      if (!removed_) list.data.assign(id.begin(), id.begin() + 4);
      Reply(*request, request->seq + 1, std::move(list));
    } else if (message.type == w1::kMasterCmd && w1::MasterOf(message) == kMaster && !removed_) {
      MasterCommands(*request, message);
    } else {
      Reply(*request, request->ack, {message.type, ENODEV, message.id, {}});
    }
  }
  if (tamper_) {
    std::deque<std::vector<uint8_t>> fresh(replies_.begin() + static_cast<ptrdiff_t>(before), replies_.end());
    replies_.resize(before);
    std::exchange(tamper_, nullptr)(fresh);
    replies_.insert(replies_.end(), fresh.begin(), fresh.end());
  }
  return true;
}

std::optional<std::vector<uint8_t>> FakeW1Connector::Receive(int /*timeoutMs*/) {
  if (replies_.empty()) return std::nullopt;
  std::vector<uint8_t> reply = std::move(replies_.front());
  replies_.pop_front();
  return reply;
}

void FakeW1Connector::Reply(const w1::ConnectorMessage& request, uint32_t ack, w1::Message message) {
  replies_.push_back(w1::BuildConnectorMessage(request.seq, ack, std::span(&message, 1)));
}

void FakeW1Connector::MasterCommands(const w1::ConnectorMessage& request, const w1::Message& message) {
  std::optional<std::vector<w1::CommandPart>> commands = w1::ParseCommands(message.data);
  if (!commands) {  // a length mismatch ends the message's processing
    Reply(request, request.ack, {message.type, EINVAL, message.id, {}});
    return;
  }
  for (w1::CommandPart& command : *commands) {
    const uint8_t status = refusal_ ? std::exchange(refusal_, 0) : Run(command);
    const bool answers = command.cmd == w1::kCmdRead || command.cmd == w1::kCmdTouch ||
                         command.cmd == w1::kCmdSearch || command.cmd == w1::kCmdAlarmSearch;
    if (status == 0 && answers && !command.data.empty()) {
      const std::vector<w1::CommandPart> data{command};
      Reply(request, request.seq + 1, {message.type, 0, message.id, w1::CommandData(data)});
    }
    const std::vector<w1::CommandPart> echo{{command.cmd, {}}};
    Reply(request, request.ack, {message.type, status, message.id, w1::CommandData(echo)});
  }
}

uint8_t FakeW1Connector::Run(w1::CommandPart& command) {
  switch (command.cmd) {
    case w1::kCmdReset:
      // The master samples the line after its reset pulse: a short looks like a presence pulse.
      return bus_.Reset() == ResetAnswer::None ? uint8_t(-1) : 0;
    case w1::kCmdWrite:
      for (uint8_t byte : command.data)
        bus_.TouchByte(byte);
      return 0;
    case w1::kCmdRead:
      for (uint8_t& byte : command.data)
        byte = bus_.TouchByte(0xFF);
      return 0;
    case w1::kCmdTouch:
      bus_.Block(command.data);
      return 0;
    case w1::kCmdSearch:
    case w1::kCmdAlarmSearch:
      command.data = Search(command.cmd == w1::kCmdSearch ? kSearchRom : kAlarmSearch);
      return 0;
    default:
      return EINVAL;
  }
}

std::vector<uint8_t> FakeW1Connector::Search(uint8_t romCommand) {
  // The kernel's search: passes of triplets, each turning at the last branch where it went to 0.
  std::vector<uint8_t> found;
  std::array<uint8_t, 8> last{};
  int turn = -1;  // the bit where this pass takes 1 after following `last`
  for (int count = 0; count < kMaxSlaves; ++count) {
    if (bus_.Reset() == ResetAnswer::None) break;
    bus_.TouchByte(romCommand);
    std::array<uint8_t, 8> rom{};
    int lastZero = -1;
    for (int bit = 0; bit < 64; ++bit) {
      const bool wanted = bit < turn ? (last[bit / 8] >> (bit % 8)) & 1 : bit == turn;
      const SearchTriplet step = bus_.Triplet(wanted);
      if (step.idBit && step.complementBit) return found;
      if (!step.idBit && !step.complementBit && !step.direction) lastZero = bit;
      if (step.direction) rom[bit / 8] = static_cast<uint8_t>(rom[bit / 8] | 1u << (bit % 8));
    }
    found.insert(found.end(), rom.begin(), rom.end());
    last = rom;
    turn = lastZero;
    if (turn < 0) break;
  }
  return found;
}

}  // namespace fw::emu
