#include "net/OneWireBus.h"

#include <algorithm>

namespace fw {

ResetAnswer OneWireBus::Select(const std::array<uint8_t, 8>& rom) {
  constexpr uint8_t kMatchRom = 0x55;
  const ResetAnswer answer = Reset();
  if (answer != ResetAnswer::Presence && answer != ResetAnswer::AlarmPresence) return answer;
  std::array<uint8_t, 9> match{kMatchRom};
  std::copy(rom.begin(), rom.end(), match.begin() + 1);
  Block(match);
  return answer;
}

uint8_t OneWireBus::TouchByte(uint8_t byte) {
  uint8_t result = 0;
  for (int i = 0; i < 8; ++i)
    if (TouchBit((byte >> i) & 1)) result |= static_cast<uint8_t>(1u << i);
  return result;
}

void OneWireBus::Block(std::span<uint8_t> bytes) {
  for (uint8_t& byte : bytes)
    byte = TouchByte(byte);
}

SearchTriplet OneWireBus::Triplet(bool wanted) {
  SearchTriplet step{TouchBit(true), TouchBit(true), wanted};
  if (step.idBit != step.complementBit) step.direction = step.idBit;
  if (!(step.idBit && step.complementBit)) TouchBit(step.direction);
  return step;
}

std::array<SearchTriplet, 64> OneWireBus::SearchPass(const std::array<uint8_t, 8>& wanted) {
  std::array<SearchTriplet, 64> steps;
  bool silent = false;
  for (int bit = 0; bit < 64; ++bit) {
    steps[bit] = silent ? SearchTriplet{true, true, true} : Triplet((wanted[bit / 8] >> (bit % 8)) & 1);
    silent = steps[bit].idBit && steps[bit].complementBit;
  }
  return steps;
}

uint8_t OneWireBus::TouchBytePower(uint8_t byte) {
  uint8_t result = TouchByte(byte);
  SetPowerLevel(PowerLevel::StrongPullUp);
  return result;
}

}  // namespace fw
