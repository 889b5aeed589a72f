// The owserver-protocol server on an arbitrary stream from a client: it must never crash or hang, every
// request it cuts out lies within the bytes, and every reply is whole messages whose lengths hold.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "station/OwProtocol.h"
#include "station/OwResponder.h"

namespace {

fw::OwSnapshot Devices() {
  fw::OwSnapshot snapshot;
  fw::OwDevice thermometer;
  thermometer.rom = {0x28, 0x2F, 0x0C, 0x6A, 0x01, 0x00, 0x00, 0x8D};
  thermometer.answered = true;
  thermometer.celsius = 21.0625;
  thermometer.high = 30;
  thermometer.low = -10;
  fw::OwDevice silent = thermometer;
  silent.rom = {0x10, 0xA1, 0xE6, 0xB4, 0x02, 0x08, 0x00, 0x70};
  silent.answered = false;
  fw::OwDevice output;
  output.rom = {0x05, 0xA2, 0xB7, 0x04, 0x00, 0x00, 0x00, 0xEB};
  output.answered = true;
  output.on = true;
  snapshot.devices = {thermometer, silent, output};
  snapshot.expires = std::chrono::steady_clock::time_point::max();
  return snapshot;
}

// A reply is messages back to back, each a header and as many bytes as its payload word says.
void CheckReply(const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < fw::ow::kHeaderSize) std::abort();
    const fw::ow::Header header = fw::ow::DecodeHeader(std::span<const uint8_t, fw::ow::kHeaderSize>(
        reinterpret_cast<const uint8_t*>(bytes.data() + at), fw::ow::kHeaderSize));
    if (header.payload < 0 || static_cast<size_t>(header.payload) > bytes.size() - at - fw::ow::kHeaderSize)
      std::abort();
    at += fw::ow::kHeaderSize + static_cast<size_t>(header.payload);
  }
  if (bytes.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fw::OwSnapshot snapshot = Devices();
  std::string_view stream(reinterpret_cast<const char*>(data), size);
  for (;;) {
    const fw::ow::Framed framed = fw::ow::FrameRequest(stream);
    switch (framed.kind) {
      case fw::ow::Framed::Incomplete:
      case fw::ow::Framed::Broken:
        return 0;
      case fw::ow::Framed::Oversize: {
        const fw::ow::Reply refusal = fw::ow::RefuseOversize(framed.request.header);
        CheckReply(refusal.bytes);
        if (refusal.keepOpen) std::abort();
        return 0;
      }
      case fw::ow::Framed::Complete:
        break;
    }
    if (framed.consumed < fw::ow::kHeaderSize || framed.consumed > stream.size()) std::abort();
    for (const bool mayPersist : {true, false}) {
      const fw::ow::Reply reply =
          fw::ow::Respond(framed.request, snapshot, std::chrono::steady_clock::now(), mayPersist);
      CheckReply(reply.bytes);
      if (reply.keepOpen && !mayPersist) std::abort();
    }
    stream.remove_prefix(framed.consumed);
  }
}
