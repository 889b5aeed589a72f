#include "net/usb/Ds2490Bus.h"

#include <algorithm>

namespace fw {

using namespace ds2490;

namespace {

// Bytes per block command: half the chip's FIFO, so the host's next bytes find room.
constexpr size_t kChunk = 64;

UsbStatus Moved(const UsbTransfer& transfer, size_t expected) {
  if (transfer.status != UsbStatus::Ok) return transfer.status;
  return transfer.count == expected ? UsbStatus::Ok : UsbStatus::Error;
}

}  // namespace

bool Ds2490Bus::Detect() {
  pullUp_ = afterReset_ = false;
  searchCommand_.reset();
  // A program before may have left an endpoint halted, which no reset of the chip clears.
  for (uint8_t endpoint : {kStatusEndpoint, kDataOutEndpoint, kDataInEndpoint})
    if (usb_->ClearHalt(endpoint) != UsbStatus::Ok) return false;
  struct Step {
    uint8_t request;
    uint16_t value, index;
  };
  const Step setup[] = {{kControlCommand, kResetDevice, 0},
                        {kModeCommand, kModePulseEnable, kPulseStrongPullUp},
                        {kModeCommand, kModeStrongPullUpDuration, kPullUpUntilHalted},
                        {kModeCommand, kModeSpeed, kSpeedNormal}};
  for (const Step& step : setup)
    if (Send(step.request, step.value, step.index) != UsbStatus::Ok) return false;
  Status status;
  return AwaitDone(status, 0) == UsbStatus::Ok && (status.enableFlags & kStrongPullUpEnabled) &&
         status.speed == kSpeedNormal && status.pullUpDuration == kPullUpUntilHalted;
}

BusFault Ds2490Bus::TakeFault() {
  BusFault fault = fault_;
  if (fault == BusFault::Recovered) fault_ = BusFault::None;
  return fault;
}

UsbStatus Ds2490Bus::Send(uint8_t request, uint16_t value, uint16_t index) {
  return Moved(usb_->Control(kVendorOut, request, value, index, {}, kTimeoutMs), 0);
}

UsbStatus Ds2490Bus::NextStatus(Status& status) {
  std::array<uint8_t, kStatusBytes + kMaxResults> packet;
  const UsbTransfer got = usb_->InterruptIn(kStatusEndpoint, packet, kTimeoutMs);
  if (got.status != UsbStatus::Ok) return got.status;
  const std::optional<Status> parsed = ParseStatus(std::span(packet).first(got.count));
  if (!parsed || (parsed->flags & kEndpoint0Full)) return UsbStatus::Error;
  status = *parsed;
  return UsbStatus::Ok;
}

UsbStatus Ds2490Bus::AwaitDone(Status& done, size_t expected) {
  uint8_t results = 0;  // a command's result may come in any packet until it is done
  for (int poll = 0; poll < kMaxPolls; ++poll) {
    Status status;
    if (const UsbStatus why = NextStatus(status); why != UsbStatus::Ok) return why;
    results |= status.resultFlags;
    // An idle packet may come before the count of bytes read has caught up; a result other than an
    // alarming presence means that no more will come.
    if (status.Done() && (status.dataInBytes >= expected || (results & ~kAlarmPresence))) {
      done = status;
      done.resultFlags = results;
      return UsbStatus::Ok;
    }
  }
  return UsbStatus::Timeout;
}

bool Ds2490Bus::Fail(UsbStatus why) {
  if (fault_ != BusFault::None) return false;
  fault_ = BusFault::Gone;
  if (why == UsbStatus::Gone) return false;
  if (Send(kControlCommand, kHaltWhenIdle, 0) == UsbStatus::Ok && Detect()) fault_ = BusFault::Recovered;
  return false;
}

std::optional<Ds2490Bus::Reply> Ds2490Bus::Run(uint16_t command, uint16_t index, std::span<const uint8_t> out,
                                               std::span<uint8_t> in, size_t expected) {
  if (fault_ != BusFault::None) return std::nullopt;
  UsbStatus why =
      out.empty() ? UsbStatus::Ok : Moved(usb_->BulkOut(kDataOutEndpoint, out, kTimeoutMs), out.size());
  if (why == UsbStatus::Ok) why = Send(kCommCommand, command | kFlagImmediate, index);
  Status status;
  if (why == UsbStatus::Ok) why = AwaitDone(status, expected);
  // Read bytes beyond what the command gives, or results that are failures, leave the chip out of step.
  if (why == UsbStatus::Ok && (ErrorFlags(command, status.resultFlags) || status.dataInBytes > in.size()))
    why = UsbStatus::Error;
  Reply reply{status.resultFlags, status.dataInBytes};
  for (size_t got = 0; why == UsbStatus::Ok && got < reply.count;) {
    const UsbTransfer read = usb_->BulkIn(kDataInEndpoint, in.subspan(got, reply.count - got), kTimeoutMs);
    why = read.status == UsbStatus::Ok && read.count == 0 ? UsbStatus::Error : read.status;
    got += read.count;
  }
  if (why != UsbStatus::Ok) return Fail(why), std::nullopt;
  return reply;
}

bool Ds2490Bus::Exchange(uint16_t command, uint16_t index, std::span<const uint8_t> out,
                         std::span<uint8_t> in) {
  const std::optional<Reply> reply = Run(command, index, out, in, in.size());
  return reply && (reply->count == in.size() || Fail(UsbStatus::Error));
}

bool Ds2490Bus::EndPullUp() {
  if (fault_ != BusFault::None) return false;
  if (!pullUp_) return true;
  pullUp_ = false;
  // An endless pull-up is the command still running: halting ends it, resuming lets the next one in. The
  // pull-up may take a few packets to let go.
  for (int poll = 0; poll < kPullUpEndPolls; ++poll) {
    UsbStatus why = Send(kControlCommand, kHaltWhenIdle, 0);
    if (why == UsbStatus::Ok) why = Send(kControlCommand, kResumeExecution, 0);
    Status status;
    if (why == UsbStatus::Ok) why = NextStatus(status);
    if (why != UsbStatus::Ok) return Fail(why);
    if (!(status.flags & kStrongPullUpActive)) return true;
  }
  return Fail(UsbStatus::Timeout);
}

void Ds2490Bus::Sent(std::span<const uint8_t> bytes) {
  const bool search = bytes.size() == 1 && (bytes[0] == kSearchRom || bytes[0] == kAlarmSearch);
  searchCommand_ = afterReset_ && search ? std::optional(bytes[0]) : std::nullopt;
  afterReset_ = false;
}

ResetAnswer Ds2490Bus::Reset() {
  Sent({});
  if (!EndPullUp()) return ResetAnswer::None;
  // One reset at the speed set up, with its result even when nothing is wrong (presence).
  const std::optional<Reply> reply = Run(kCommReset | kFlagNotify, 0, {}, {}, 0);
  if (!reply) return ResetAnswer::None;
  afterReset_ = true;
  return DecodeReset(reply->resultFlags);
}

bool Ds2490Bus::TouchBit(bool bit) {
  Sent({});
  uint8_t read = 0xFF;
  if (!EndPullUp() || !Exchange(kCommBitIo | (bit ? kFlagBitOne : 0), 0, {}, {&read, 1})) return true;
  return read & 1;
}

void Ds2490Bus::SetPowerLevel(PowerLevel level) {
  if (level == PowerLevel::Normal) {
    EndPullUp();
  } else if (!pullUp_ && Run(kCommPulse, 0, {}, {}, 0)) {
    pullUp_ = true;
  }
}

uint8_t Ds2490Bus::TouchByte(uint8_t byte) {
  Sent({&byte, 1});
  uint8_t read = 0xFF;
  if (!EndPullUp() || !Exchange(kCommByteIo, byte, {}, {&read, 1})) return 0xFF;
  return read;
}

void Ds2490Bus::Block(std::span<uint8_t> bytes) {
  Sent(bytes);
  for (size_t start = 0; start < bytes.size(); start += kChunk) {
    std::span<uint8_t> chunk = bytes.subspan(start, std::min(kChunk, bytes.size() - start));
    if (!EndPullUp() || !Exchange(kCommBlockIo, static_cast<uint16_t>(chunk.size()), chunk, chunk))
      std::fill(chunk.begin(), chunk.end(), 0xFF);
  }
}

uint8_t Ds2490Bus::TouchBytePower(uint8_t byte) {
  Sent({&byte, 1});
  uint8_t read = 0xFF;
  if (!EndPullUp() || !Exchange(kCommByteIo | kFlagStrongPullUp, byte, {}, {&read, 1})) return 0xFF;
  pullUp_ = true;
  return read;
}

std::array<SearchTriplet, 64> Ds2490Bus::SearchPass(const std::array<uint8_t, 8>& wanted) {
  // The search access sends a reset and the search command itself: the caller's are repeated, which the
  // devices take as a fresh start. Without them the search goes bit by bit.
  if (!searchCommand_) return OneWireBus::SearchPass(wanted);
  const uint8_t command = *searchCommand_;
  Sent({});
  std::array<uint8_t, kSearchReplyBytes> reply{};
  std::optional<Reply> found;
  if (EndPullUp())
    found = Run(kCommSearchAccess | kFlagSearchMode | kFlagReset | kFlagDiscrepancies,
                static_cast<uint16_t>(1u << 8 | command), wanted, reply, kRomBytes);
  const std::optional<std::array<SearchTriplet, 64>> steps =
      DecodeSearchReply(std::span(reply).first(found ? found->count : 0));
  if (steps) return *steps;
  Fail(UsbStatus::Error);  // a length no DS2490 replies with
  return *DecodeSearchReply({});
}

}  // namespace fw
