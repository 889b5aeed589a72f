#pragma once
// owserver messages as a client writes and reads them, for the tests of the protocol and of the server.

#include <algorithm>
#include <string>
#include <vector>

#include "station/OwProtocol.h"

namespace fw::ow {

inline constexpr int32_t kWhole = 65536;  // the size owread asks for

inline std::string Bytes(const Header& header, const std::string& payload = {}) {
  std::string bytes;
  AppendHeader(bytes, header);
  return bytes + payload;
}

inline std::string RequestBytes(int32_t type, const std::string& path, uint32_t flags = 0,
                                int32_t size = kWhole, int32_t offset = 0, const std::string& data = {}) {
  const std::string payload = path + std::string(1, '\0') + data;
  return Bytes({0, static_cast<int32_t>(payload.size()), type, flags,
                data.empty() ? size : int32_t(data.size()), offset},
               payload);
}

struct Message {
  Header header;
  std::string data;
};

inline std::vector<Message> Messages(const std::string& bytes) {
  std::vector<Message> messages;
  for (size_t at = 0; at + kHeaderSize <= bytes.size();) {
    Message m;
    m.header = DecodeHeader(std::span<const uint8_t, kHeaderSize>(
        reinterpret_cast<const uint8_t*>(bytes.data() + at), kHeaderSize));
    m.data = bytes.substr(at + kHeaderSize, static_cast<size_t>(std::max(m.header.payload, 0)));
    at += kHeaderSize + m.data.size();
    messages.push_back(m);
  }
  return messages;
}

}  // namespace fw::ow
