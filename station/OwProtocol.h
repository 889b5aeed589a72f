#pragma once
// OWFS's owserver protocol on the wire. Every message begins with six big-endian 32-bit words; a request
// follows them with a NUL-terminated path (a write, with its data after the path), a reply with its data.
// Pure bytes, so that the tests and a fuzzer drive it without a socket.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fw::ow {

inline constexpr size_t kHeaderSize = 24;
// The most a request may carry after its header: path, data and the tokens of the servers that relayed it.
// A real path is a few dozen bytes.
inline constexpr int32_t kMaxRequestBody = 8192;

enum MessageType : int32_t {
  msgNop = 1,
  msgRead = 2,
  msgWrite = 3,
  msgDir = 4,  // one reply per entry, then an empty one
  msgPresence = 6,
  msgDirAll = 7,       // the entries in one reply, separated by commas
  msgGet = 8,          // a listing for a directory, a read otherwise
  msgDirAllSlash = 9,  // as msgDirAll, a directory's entry ending in '/'
  msgGetSlash = 10,
};

// Control flags a client sends with each request; a reply carries them back.
inline constexpr uint32_t kFlagPersistent = 0x00000004;  // the connection stays open for more requests
inline constexpr uint32_t kFlagTrim = 0x00000040;        // values without their leading padding
inline constexpr uint32_t kTemperatureScaleMask = 0x00030000;
inline constexpr int kTemperatureScaleShift = 16;  // °C, °F, K, °R
inline constexpr uint32_t kDeviceFormatMask = 0xFF000000;
inline constexpr int kDeviceFormatShift = 24;
// In a request's version word: a relaying owserver appends this many 16-byte tokens after the payload.
inline constexpr int32_t kServerMessage = 0x00010000;
inline constexpr size_t kTokenSize = 16;

// What owserver answers in a reply's return word: the negated Linux error numbers, and -1 for a path it
// cannot parse or a device it does not know.
enum ReturnCode : int32_t {
  kErrNoSuchPath = -1,
  kErrNotDirectory = -20,    // ENOTDIR
  kErrIsDirectory = -21,     // EISDIR
  kErrNoAnswer = -22,        // EINVAL: the device did not answer the reading
  kErrReadOnly = -30,        // EROFS: owserver's answer to a write in its read-only mode
  kErrUnknownMessage = -42,  // ENOMSG
  kErrBadMessage = -74,      // EBADMSG: a request without a path
  kErrMessageSize = -90,     // EMSGSIZE
};

struct Header {
  int32_t version = 0;
  int32_t payload = 0;  // the bytes after the header; -1 in a reply: "still working"
  int32_t type = 0;     // a request's message type, a reply's return code
  uint32_t flags = 0;
  int32_t size = 0;  // a read: the most the client takes; a write: the data's length
  int32_t offset = 0;
};

Header DecodeHeader(std::span<const uint8_t, kHeaderSize> bytes);
void AppendHeader(std::string& out, const Header& header);

struct Request {
  Header header;
  std::string path;
  std::string data;            // a write's bytes after the path
  bool pathTerminated = true;  // false: the payload held no NUL
};

// A connection's unread bytes, cut at the end of their first request.
struct Framed {
  enum Kind {
    Incomplete,  // more bytes are needed
    Complete,    // `request` and `consumed` are set
    Oversize,    // the header announces more than kMaxRequestBody: refused unread
    Broken,      // a negative length: nothing sensible can be answered
  } kind = Incomplete;
  Request request;
  size_t consumed = 0;
};
Framed FrameRequest(std::string_view bytes);

}  // namespace fw::ow
