#include "net/w1/W1Protocol.h"

#include <linux/connector.h>

#include <algorithm>
#include <cstring>

namespace fw::w1 {
namespace {

static_assert(sizeof(cn_msg) == kConnectorHeaderSize);

template <typename T>
void Put(std::vector<uint8_t>& out, T value) {
  uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

template <typename T>
T Get(std::span<const uint8_t> bytes, size_t at) {
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof(T));
  return value;
}

template <typename Item, size_t Size, typename Read>
std::optional<std::vector<Item>> Split(std::span<const uint8_t> data, Read read) {
  if (data.size() % Size != 0) return std::nullopt;
  std::vector<Item> items;
  for (size_t at = 0; at < data.size(); at += Size)
    items.push_back(read(data.subspan(at, Size)));
  return items;
}

}  // namespace

std::array<uint8_t, 8> MasterId(uint32_t master) {
  std::array<uint8_t, 8> id{};
  std::memcpy(id.data(), &master, sizeof master);
  return id;
}

uint32_t MasterOf(const Message& message) {
  return Get<uint32_t>(message.id, 0);
}

std::vector<uint8_t> CommandData(std::span<const CommandPart> commands) {
  std::vector<uint8_t> out;
  for (const CommandPart& command : commands) {
    out.push_back(command.cmd);
    out.push_back(0);
    Put(out, static_cast<uint16_t>(command.data.size()));
    out.insert(out.end(), command.data.begin(), command.data.end());
  }
  return out;
}

std::vector<uint8_t> BuildConnectorMessage(uint32_t seq, uint32_t ack, std::span<const Message> messages) {
  std::vector<uint8_t> body;
  for (const Message& message : messages) {
    body.push_back(message.type);
    body.push_back(message.status);
    Put(body, static_cast<uint16_t>(message.data.size()));
    body.insert(body.end(), message.id.begin(), message.id.end());
    body.insert(body.end(), message.data.begin(), message.data.end());
  }
  std::vector<uint8_t> out;
  Put<uint32_t>(out, CN_W1_IDX);
  Put<uint32_t>(out, CN_W1_VAL);
  Put(out, seq);
  Put(out, ack);
  Put(out, static_cast<uint16_t>(body.size()));
  Put<uint16_t>(out, 0);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::optional<ConnectorMessage> ParseConnectorMessage(std::span<const uint8_t> bytes) {
  if (bytes.size() < kConnectorHeaderSize) return std::nullopt;
  ConnectorMessage parsed{Get<uint32_t>(bytes, 0),
                          Get<uint32_t>(bytes, 4),
                          Get<uint32_t>(bytes, 8),
                          Get<uint32_t>(bytes, 12),
                          {}};
  const size_t length = Get<uint16_t>(bytes, 16);
  if (length != bytes.size() - kConnectorHeaderSize) return std::nullopt;
  std::span<const uint8_t> rest = bytes.subspan(kConnectorHeaderSize);
  while (!rest.empty()) {
    if (rest.size() < kMessageHeaderSize) return std::nullopt;
    const size_t dataLength = Get<uint16_t>(rest, 2);
    if (dataLength > rest.size() - kMessageHeaderSize) return std::nullopt;
    Message message{rest[0], rest[1], {}, {}};
    std::copy_n(rest.begin() + 4, 8, message.id.begin());
    auto data = rest.subspan(kMessageHeaderSize, dataLength);
    message.data.assign(data.begin(), data.end());
    parsed.messages.push_back(std::move(message));
    rest = rest.subspan(kMessageHeaderSize + dataLength);
  }
  return parsed;
}

std::optional<std::vector<CommandPart>> ParseCommands(std::span<const uint8_t> data) {
  std::vector<CommandPart> commands;
  while (!data.empty()) {
    if (data.size() < kCommandHeaderSize) return std::nullopt;
    const size_t length = Get<uint16_t>(data, 2);
    if (length > data.size() - kCommandHeaderSize) return std::nullopt;
    auto payload = data.subspan(kCommandHeaderSize, length);
    commands.push_back({data[0], {payload.begin(), payload.end()}});
    data = data.subspan(kCommandHeaderSize + length);
  }
  return commands;
}

std::optional<std::vector<uint32_t>> ParseMasterIds(std::span<const uint8_t> data) {
  return Split<uint32_t, 4>(data, [](std::span<const uint8_t> item) { return Get<uint32_t>(item, 0); });
}

std::optional<std::vector<std::array<uint8_t, 8>>> ParseRoms(std::span<const uint8_t> data) {
  return Split<std::array<uint8_t, 8>, 8>(data, [](std::span<const uint8_t> item) {
    std::array<uint8_t, 8> rom;
    std::copy(item.begin(), item.end(), rom.begin());
    return rom;
  });
}

}  // namespace fw::w1
