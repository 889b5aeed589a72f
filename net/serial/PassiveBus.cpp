#include "net/serial/PassiveBus.h"

#include <algorithm>
#include <vector>

#include "net/serial/PassiveProtocol.h"

namespace fw {

using namespace passive;

namespace {

// Bytes per exchange of a block: 16 bytes are 128 slots.
constexpr size_t kChunk = 16;

}  // namespace

bool PassiveBus::Baud(int baud) {
  if (baud_ == baud) return true;
  baud_ = 0;
  if (!Line().SetBaud(baud)) return false;
  baud_ = baud;
  return true;
}

std::optional<ResetAnswer> PassiveBus::ResetOnce() {
  const uint8_t reset = kResetByte;
  uint8_t echo = 0;
  if (!Baud(kResetBaud) || !Transfer({&reset, 1}, {&echo, 1})) return std::nullopt;
  return DecodeResetEcho(echo);
}

bool PassiveBus::Slots(std::span<uint8_t> bits) {
  std::vector<uint8_t> sent(bits.size()), echoes(bits.size());
  std::transform(bits.begin(), bits.end(), sent.begin(), [](uint8_t bit) { return SlotByte(bit != 0); });
  if (!Baud(kSlotBaud) || !Transfer(sent, echoes)) return false;
  for (size_t i = 0; i < bits.size(); ++i) {
    const std::optional<bool> level = DecodeSlotEcho(sent[i], echoes[i]);
    if (!level) return false;
    bits[i] = *level;
  }
  return true;
}

bool PassiveBus::Detect() {
  baud_ = 0;
  Line().DropInput();
  std::array<uint8_t, 2> bits = {0, 1};
  return ResetOnce().has_value() && Slots(bits);
}

ResetAnswer PassiveBus::Reset() {
  if (Faulted()) return ResetAnswer::None;
  const std::optional<ResetAnswer> answer = ResetOnce();
  if (!answer) Fail();
  return answer.value_or(ResetAnswer::None);
}

bool PassiveBus::TouchBit(bool bit) {
  uint8_t level = bit;
  if (Faulted() || Slots({&level, 1})) return level != 0;
  Fail();
  return true;
}

uint8_t PassiveBus::TouchByte(uint8_t byte) {
  Block({&byte, 1});
  return byte;
}

void PassiveBus::Block(std::span<uint8_t> bytes) {
  for (size_t start = 0; start < bytes.size(); start += kChunk) {
    std::span<uint8_t> chunk = bytes.subspan(start, std::min(kChunk, bytes.size() - start));
    std::vector<uint8_t> bits(chunk.size() * 8);
    for (size_t i = 0; i < bits.size(); ++i)
      bits[i] = (chunk[i / 8] >> (i % 8)) & 1;
    if (Faulted() || !Slots(bits)) {
      Fail();
      std::fill(chunk.begin(), chunk.end(), 0xFF);
      continue;
    }
    for (size_t i = 0; i < chunk.size(); ++i) {
      chunk[i] = 0;
      for (int b = 0; b < 8; ++b)
        chunk[i] |= static_cast<uint8_t>(bits[i * 8 + b] << b);
    }
  }
}

std::array<SearchTriplet, 64> PassiveBus::SearchPass(const std::array<uint8_t, 8>& wanted) {
  std::array<SearchTriplet, 64> steps;
  steps.fill({true, true, true});
  std::vector<uint8_t> slots = {1, 1};
  for (int bit = 0; bit < 64 && !Faulted(); ++bit) {
    if (!Slots(slots)) {
      Fail();
      break;
    }
    SearchTriplet& step = steps[bit];
    step.idBit = slots[slots.size() - 2];
    step.complementBit = slots.back();
    if (step.idBit && step.complementBit) break;  // nobody answered
    step.direction = step.idBit != step.complementBit ? step.idBit : (wanted[bit / 8] >> (bit % 8)) & 1;
    slots = {step.direction, 1, 1};
    if (bit == 63) slots.resize(1);
  }
  if (slots.size() == 1 && !Faulted() && !Slots(slots)) Fail();
  return steps;
}

}  // namespace fw
