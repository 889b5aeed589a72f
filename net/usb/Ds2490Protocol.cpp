#include "net/usb/Ds2490Protocol.h"

namespace fw::ds2490 {
namespace {

bool BitAt(std::span<const uint8_t> bytes, int index) {
  return (bytes[index / 8] >> (index % 8)) & 1;
}

}  // namespace

std::optional<Status> ParseStatus(std::span<const uint8_t> packet) {
  if (packet.size() < kStatusBytes || packet.size() > kStatusBytes + kMaxResults) return std::nullopt;
  Status status;
  status.enableFlags = packet[0];
  status.speed = packet[1];
  status.pullUpDuration = packet[2];
  status.flags = packet[8];
  status.commandBytes = packet[11];
  status.dataOutBytes = packet[12];
  status.dataInBytes = packet[13];
  if (status.speed > 2 || status.dataOutBytes > kFifoBytes || status.dataInBytes > kFifoBytes)
    return std::nullopt;
  for (uint8_t result : packet.subspan(kStatusBytes))
    if (result != kDeviceDetected) status.resultFlags |= result;
  return status;
}

ResetAnswer DecodeReset(uint8_t resultFlags) {
  if (resultFlags & kShort) return ResetAnswer::Short;
  if (resultFlags & kNoPresence) return ResetAnswer::None;
  return resultFlags & kAlarmPresence ? ResetAnswer::AlarmPresence : ResetAnswer::Presence;
}

uint8_t ErrorFlags(uint16_t command, uint8_t resultFlags) {
  switch (command & kCommandMask) {
    case kCommReset:
      return resultFlags & ~(kShort | kNoPresence | kAlarmPresence);
    case kCommSearchAccess:
      return resultFlags & ~(kNoPresence | kAlarmPresence | kEndOfSearch);
    default:
      return resultFlags;
  }
}

std::optional<std::array<SearchTriplet, 64>> DecodeSearchReply(std::span<const uint8_t> reply) {
  std::array<SearchTriplet, 64> steps;
  if (reply.empty()) {
    steps.fill({true, true, true});
    return steps;
  }
  if (reply.size() != kRomBytes && reply.size() != kSearchReplyBytes) return std::nullopt;
  for (int bit = 0; bit < 64; ++bit) {
    // The ROM alone is the last device's: it took no fork's 0 branch, so no fork is left to take.
    const bool path = BitAt(reply, bit);
    const bool discrepancy = reply.size() == kSearchReplyBytes && BitAt(reply.subspan(kRomBytes), bit);
    steps[bit] = discrepancy ? SearchTriplet{false, false, path} : SearchTriplet{path, !path, path};
  }
  return steps;
}

}  // namespace fw::ds2490
