/*
 * Cuts a connection's bytes into requests and writes reply headers, keeping no state between
 * calls. FrameRequest waits for a whole header, judges the announced lengths before the body has
 * arrived, and copies path and data out only once everything is there. Until then it consumes
 * nothing, so the caller tries again with the same bytes and whatever came after them.
 */
#include "station/OwProtocol.h"

namespace fw::ow {
namespace {

int32_t Word(std::span<const uint8_t, kHeaderSize> bytes, size_t index) {
  const uint8_t* p = bytes.data() + 4 * index;
  return static_cast<int32_t>(uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]);
}

void AppendWord(std::string& out, uint32_t word) {
  const char bytes[] = {static_cast<char>(word >> 24), static_cast<char>(word >> 16),
                        static_cast<char>(word >> 8), static_cast<char>(word)};
  out.append(bytes, sizeof bytes);
}

}  // namespace

Header DecodeHeader(std::span<const uint8_t, kHeaderSize> bytes) {
  return {Word(bytes, 0), Word(bytes, 1), Word(bytes, 2), static_cast<uint32_t>(Word(bytes, 3)),
          Word(bytes, 4), Word(bytes, 5)};
}

void AppendHeader(std::string& out, const Header& h) {
  for (const int32_t word : {h.version, h.payload, h.type, static_cast<int32_t>(h.flags), h.size, h.offset})
    AppendWord(out, static_cast<uint32_t>(word));
}

Framed FrameRequest(std::string_view bytes) {
  Framed framed;
  if (bytes.size() < kHeaderSize) return framed;
  const Header header = DecodeHeader(
      std::span<const uint8_t, kHeaderSize>(reinterpret_cast<const uint8_t*>(bytes.data()), kHeaderSize));
  if (header.payload < 0) {
    framed.kind = Framed::Broken;
    return framed;
  }
  // The low 16 bits count the tokens; a payload of 10 with 2 tokens makes a body of 10 + 2 * 16 =
  // 42 bytes. The sum is taken in 64 bits because a huge payload could overflow 32.
  const int64_t tokens = (header.version & kServerMessage) ? (header.version & 0xFFFF) : 0;
  const int64_t body = int64_t{header.payload} + tokens * int64_t{kTokenSize};
  if (body > kMaxRequestBody) {
    framed.kind = Framed::Oversize;
    framed.request.header = header;
    return framed;
  }
  if (bytes.size() < kHeaderSize + static_cast<size_t>(body)) return framed;
  framed.kind = Framed::Complete;
  framed.consumed = kHeaderSize + static_cast<size_t>(body);
  Request& request = framed.request;
  request.header = header;
  const std::string_view payload = bytes.substr(kHeaderSize, static_cast<size_t>(header.payload));
  const size_t end = payload.find('\0');
  // An empty payload passes as terminated, so that Respond answers it with kErrBadMessage instead
  // of closing the connection.
  request.pathTerminated = payload.empty() || end != std::string_view::npos;
  if (end != std::string_view::npos) {
    request.path = payload.substr(0, end);
    request.data = payload.substr(end + 1);
  }
  return framed;
}

}  // namespace fw::ow
