#pragma once
// The kernel's w1 messages over the netlink connector. The kernel exports no header for them, so their
// layout is written out here: a connector header (struct cn_msg), then w1 messages (type, status, length,
// a slave ROM or a master id), each carrying commands (opcode, length, data). Integers are in host order.
// Building a request and reading a reply are plain functions over bytes.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace fw::w1 {

enum MessageType : uint8_t {
  kSlaveAdd = 0,
  kSlaveRemove = 1,
  kMasterAdd = 2,
  kMasterRemove = 3,
  kMasterCmd = 4,
  kSlaveCmd = 5,
  kListMasters = 6,
};

enum Command : uint8_t {
  kCmdRead = 0,
  kCmdWrite = 1,
  kCmdSearch = 2,
  kCmdAlarmSearch = 3,
  kCmdTouch = 4,
  kCmdReset = 5,
  kCmdSlaveAdd = 6,
  kCmdSlaveRemove = 7,
  kCmdListSlaves = 8,
};

constexpr size_t kConnectorHeaderSize = 20;  // cb_id {idx, val}, seq, ack, len, flags
constexpr size_t kMessageHeaderSize = 12;    // type, status, len, id[8]
constexpr size_t kCommandHeaderSize = 4;     // cmd, res, len

struct CommandPart {
  uint8_t cmd = 0;
  std::vector<uint8_t> data;
};

struct Message {
  uint8_t type = 0;
  uint8_t status = 0;           // 0, or the errno of a failed request
  std::array<uint8_t, 8> id{};  // a slave's ROM, or the master id in the first four bytes
  std::vector<uint8_t> data;    // the commands, or a list of master ids
};

struct ConnectorMessage {
  uint32_t idx = 0, val = 0;
  uint32_t seq = 0, ack = 0;
  std::vector<Message> messages;
};

std::array<uint8_t, 8> MasterId(uint32_t master);
uint32_t MasterOf(const Message& message);

// The data of a command message: each command's header and data, one after the other.
std::vector<uint8_t> CommandData(std::span<const CommandPart> commands);
// A whole connector message to the w1 connector (its idx and val) with the given messages.
std::vector<uint8_t> BuildConnectorMessage(uint32_t seq, uint32_t ack, std::span<const Message> messages);

// Null when the bytes are no well-formed connector message: a length that runs past the end, or data
// left over.
std::optional<ConnectorMessage> ParseConnectorMessage(std::span<const uint8_t> bytes);
std::optional<std::vector<CommandPart>> ParseCommands(std::span<const uint8_t> data);
// The master ids of a list-masters reply; null when the data is no whole number of them.
std::optional<std::vector<uint32_t>> ParseMasterIds(std::span<const uint8_t> data);
// The ROMs of a search reply, in the kernel's byte order (family code first); null on a partial ROM.
std::optional<std::vector<std::array<uint8_t, 8>>> ParseRoms(std::span<const uint8_t> data);

}  // namespace fw::w1
