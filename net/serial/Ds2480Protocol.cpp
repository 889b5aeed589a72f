#include "net/serial/Ds2480Protocol.h"

#include <iterator>

namespace fw::ds2480 {
namespace {

bool BitAt(std::span<const uint8_t> bytes, int index) {
  return (bytes[index / 8] >> (index % 8)) & 1;
}

constexpr int kRates[] = {9600, 19200, 57600, 115200};

}  // namespace

std::optional<uint8_t> BaudValue(int baud) {
  for (uint8_t code = 0; code < std::size(kRates); ++code)
    if (kRates[code] == baud) return static_cast<uint8_t>(code << 1);
  return std::nullopt;
}

int BaudOfValue(uint8_t value) {
  return kRates[(value >> 1) & 3];
}

std::optional<ResetAnswer> DecodeReset(uint8_t reply) {
  if ((reply & 0xC0) != 0xC0) return std::nullopt;
  switch (reply & 0x03) {
    case 0:
      return ResetAnswer::Short;
    case 1:
      return ResetAnswer::Presence;
    case 2:
      return ResetAnswer::AlarmPresence;
    default:
      return ResetAnswer::None;
  }
}

std::optional<bool> DecodeBit(uint8_t command, uint8_t reply) {
  if ((reply & 0xFC) != (command & 0xFC)) return std::nullopt;
  return (reply & 0x03) == 0x03;
}

bool ConfigAnswered(uint8_t command, uint8_t reply) {
  return reply == (command & 0xFE);
}

bool SetupAnswered(std::span<const uint8_t, kSetup.size()> replies) {
  for (size_t i = 0; i < 3; ++i)
    if (!ConfigAnswered(kSetup[i], replies[i])) return false;
  // The baud rate read back: 9600 is value 0, with bit 0 and the parameter bits clear.
  return replies[3] == 0x00 && DecodeBit(kSetup[4], replies[4]).has_value();
}

bool PulseEnded(uint8_t reply) {
  return (reply & 0xE0) == 0xE0;
}

std::array<uint8_t, 16> EncodeSearchPath(const std::array<uint8_t, 8>& wanted) {
  std::array<uint8_t, 16> path{};
  for (int bit = 0; bit < 64; ++bit)
    if (BitAt(wanted, bit)) path[(2 * bit + 1) / 8] |= static_cast<uint8_t>(1u << ((2 * bit + 1) % 8));
  return path;
}

std::array<SearchTriplet, 64> DecodeSearchAnswer(std::span<const uint8_t, 16> reply) {
  std::array<SearchTriplet, 64> steps;
  for (int bit = 0; bit < 64; ++bit) {
    bool discrepancy = BitAt(reply, 2 * bit), path = BitAt(reply, 2 * bit + 1);
    // Without a discrepancy every device sent the path bit; with one, both values were on the line (or
    // none answered, which the ROM's CRC then shows).
    steps[bit] = discrepancy ? SearchTriplet{false, false, path} : SearchTriplet{path, !path, path};
  }
  return steps;
}

}  // namespace fw::ds2480
