#include "net/serial/Ds2480Bus.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "net/serial/Ds2480Protocol.h"

namespace fw {

using namespace ds2480;

namespace {

// Bytes per exchange in data mode, well inside any tty buffer.
constexpr size_t kChunk = 64;
// How long the chip's answer to the timing byte, or to a rate change, may take to come and be dropped.
constexpr int kSettleMs = 5;

void Settle() {
  std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
}

}  // namespace

bool Ds2480Bus::Detect() {
  dataMode_ = false;
  pullUp_ = false;
  SerialLine& line = Line();
  // A chip left at a raised rate, which a converter without a break would not reset, is told to drop back.
  if (linkBaud_ > kBaseBaud && line.SetBaud(linkBaud_)) {
    const uint8_t back[] = {kCommandMode, kStopPulse, ConfigCommand(kParamBaud, *BaudValue(kBaseBaud))};
    if (line.Write(back)) Settle();
  }
  linkBaud_ = kBaseBaud;
  // Some USB serial converters send no break: leaving data mode, a pulse and the search accelerator
  // brings a chip that is still powered to command mode all the same.
  const uint8_t settle[] = {kCommandMode, kStopPulse, kSearchAcceleratorOff};
  if (!line.SetBaud(kBaseBaud) || !line.Write(settle) || !line.Break()) return false;
  line.DropInput();
  // The timing byte lets the chip measure the baud rate; a chip already in step answers it as a reset,
  // which is dropped.
  const uint8_t timing = kTimingByte;
  if (!line.Write({&timing, 1})) return false;
  Settle();
  std::array<uint8_t, kSetup.size() + 1> replies{};
  if (!Transfer(kSetup, std::span(replies).first(kSetup.size()))) return false;
  // Answers from before the set-up (to the timing byte, to the stop of a pulse) that came late have both
  // top bits set, which no answer to the set-up has.
  for (int stray = 0; stray < 2 && (replies[0] & 0xC0) == 0xC0; ++stray) {
    if (Line().Read(std::span(replies).last(1), kReplyTimeoutMs) != 1) return false;
    std::rotate(replies.begin(), replies.begin() + 1, replies.end());
  }
  if (!SetupAnswered(std::span(replies).first<kSetup.size()>())) return false;
  if (wantedBaud_ == kBaseBaud || RaiseBaud()) return true;
  // The converter cannot follow: the chip is found again, at 9600 for good.
  notice_ = "the serial converter did not follow the DS2480B to " + std::to_string(wantedBaud_) +
            " baud; the link stays at 9600 baud";
  wantedBaud_ = kBaseBaud;
  return Detect();
}

bool Ds2480Bus::RaiseBaud() {
  SerialLine& line = Line();
  const std::optional<uint8_t> value = BaudValue(wantedBaud_);
  if (!value) return false;
  // The chip answers at its new rate, which the port cannot read yet: that answer is waited for (a
  // converter may give nothing for it) and dropped, and only then the port follows.
  const uint8_t change = ConfigCommand(kParamBaud, *value);
  uint8_t garbled = 0;
  if (!line.Write({&change, 1})) return false;
  line.Read({&garbled, 1}, kSettleMs);
  if (!line.SetBaud(wantedBaud_)) return false;
  linkBaud_ = wantedBaud_;
  Settle();
  const uint8_t ask = ConfigCommand(kParamRead, kParamBaud >> 3);
  uint8_t told = 0xFF;
  return Transfer({&ask, 1}, {&told, 1}) && told == *value;
}

void Ds2480Bus::Mode(bool data, std::vector<uint8_t>& packet) {
  if (dataMode_ != data) packet.push_back(data ? kDataMode : kCommandMode);
  dataMode_ = data;
}

void Ds2480Bus::Data(uint8_t byte, std::vector<uint8_t>& packet) {
  packet.push_back(byte);
  if (byte == kCommandMode) packet.push_back(byte);
}

bool Ds2480Bus::EndPullUp() {
  if (!pullUp_ || Faulted()) return !Faulted();
  pullUp_ = false;
  std::vector<uint8_t> packet;
  Mode(false, packet);
  packet.push_back(kStopPulse);
  uint8_t reply = 0;
  return Exchange(packet, {&reply, 1}) && (PulseEnded(reply) || Fail());
}

ResetAnswer Ds2480Bus::Reset() {
  if (!EndPullUp()) return ResetAnswer::None;
  std::vector<uint8_t> packet;
  Mode(false, packet);
  packet.push_back(kReset);
  uint8_t reply = 0;
  if (!Exchange(packet, {&reply, 1})) return ResetAnswer::None;
  const std::optional<ResetAnswer> answer = DecodeReset(reply);
  if (!answer) Fail();
  return answer.value_or(ResetAnswer::None);
}

bool Ds2480Bus::TouchBit(bool bit) {
  if (!EndPullUp()) return true;
  std::vector<uint8_t> packet;
  Mode(false, packet);
  const uint8_t command = BitCommand(bit);
  packet.push_back(command);
  uint8_t reply = 0;
  if (!Exchange(packet, {&reply, 1})) return true;
  const std::optional<bool> read = DecodeBit(command, reply);
  if (!read) Fail();
  return read.value_or(true);
}

void Ds2480Bus::SetPowerLevel(PowerLevel level) {
  if (level == PowerLevel::Normal) {
    EndPullUp();
    return;
  }
  if (pullUp_ || Faulted()) return;
  std::vector<uint8_t> packet;
  Mode(false, packet);
  const uint8_t endless = ConfigCommand(kParamPullUpTime, kPullUpEndless);
  packet.insert(packet.end(), {endless, kPulse5V});
  // The pulse answers when it ends; the duration setting answers now.
  uint8_t reply = 0;
  if (Exchange(packet, {&reply, 1}) && (ConfigAnswered(endless, reply) || Fail())) pullUp_ = true;
}

uint8_t Ds2480Bus::TouchByte(uint8_t byte) {
  Block({&byte, 1});
  return byte;
}

void Ds2480Bus::Block(std::span<uint8_t> bytes) {
  if (!EndPullUp()) {
    std::fill(bytes.begin(), bytes.end(), 0xFF);
    return;
  }
  for (size_t start = 0; start < bytes.size(); start += kChunk) {
    std::span<uint8_t> chunk = bytes.subspan(start, std::min(kChunk, bytes.size() - start));
    std::vector<uint8_t> packet;
    Mode(true, packet);
    for (uint8_t byte : chunk)
      Data(byte, packet);
    if (!Exchange(packet, chunk)) std::fill(chunk.begin(), chunk.end(), 0xFF);
  }
}

std::array<SearchTriplet, 64> Ds2480Bus::SearchPass(const std::array<uint8_t, 8>& wanted) {
  std::array<uint8_t, 16> reply;
  reply.fill(0xFF);
  if (EndPullUp()) {
    std::vector<uint8_t> packet;
    Mode(false, packet);
    packet.push_back(kSearchAcceleratorOn);
    Mode(true, packet);
    for (uint8_t byte : EncodeSearchPath(wanted))
      Data(byte, packet);
    Mode(false, packet);
    packet.push_back(kSearchAcceleratorOff);
    if (!Exchange(packet, reply)) reply.fill(0xFF);
  }
  return DecodeSearchAnswer(reply);
}

uint8_t Ds2480Bus::TouchBytePower(uint8_t byte) {
  if (!EndPullUp()) return 0xFF;
  std::vector<uint8_t> packet;
  Mode(false, packet);
  const uint8_t endless = ConfigCommand(kParamPullUpTime, kPullUpEndless);
  packet.push_back(endless);
  for (int i = 0; i < 8; ++i)
    packet.push_back(BitCommand((byte >> i) & 1, i == 7));
  std::array<uint8_t, 9> replies{};
  if (!Exchange(packet, replies)) return 0xFF;
  if (!ConfigAnswered(endless, replies[0])) {
    Fail();
    return 0xFF;
  }
  uint8_t read = 0;
  for (int i = 0; i < 8; ++i) {
    const std::optional<bool> bit = DecodeBit(packet[packet.size() - 8 + i], replies[1 + i]);
    if (!bit) {
      Fail();
      return 0xFF;
    }
    if (*bit) read |= static_cast<uint8_t>(1u << i);
  }
  pullUp_ = true;
  return read;
}

}  // namespace fw
