#include "tools/emulators/Ds2490Emulator.h"

#include <algorithm>
#include <utility>

#include "net/usb/Ds2490Protocol.h"

namespace fw::emu {

using namespace ds2490;

namespace {

constexpr uint8_t kDefaultPullUpDuration = 0x20;  // 512 ms in steps of 16 ms
// The other mode codes (slew rate, low times, programming pulse) change only timing, which has no place
// here; they are taken and kept nowhere.
constexpr uint16_t kLastModeCode = 0x0007;
// Bytes a command takes in the chip's command FIFO: its code and its parameters.
constexpr size_t kCommandBytes = 4;
constexpr uint8_t kIdChipFamily = 0x81;

bool BitAt(const std::array<uint8_t, 8>& bytes, int index) {
  return (bytes[index / 8] >> (index % 8)) & 1;
}

void SetBit(std::array<uint8_t, 8>& bytes, int index, bool value) {
  const auto mask = static_cast<uint8_t>(1u << (index % 8));
  bytes[index / 8] = static_cast<uint8_t>(value ? bytes[index / 8] | mask : bytes[index / 8] & ~mask);
}

}  // namespace

Ds2490Emulator::Ds2490Emulator(std::shared_ptr<SimNetwork> network) : network_(std::move(network)) {
  ResetDevice();
}

void Ds2490Emulator::ResetDevice() {
  EndPullUp();
  endpoint0Full_ = false;
  pullUpLeft_ = 0;
  commands_.clear();
  dataOut_.clear();
  dataIn_.clear();
  results_.clear();
  started_ = halted_ = false;
  current_ = {};
  enableFlags_ = 0;
  speed_ = kSpeedNormal;
  pullUpDuration_ = kDefaultPullUpDuration;
}

std::optional<UsbStatus> Ds2490Emulator::Refused(uint8_t endpoint) {
  if (unplugged_) return UsbStatus::Gone;
  if (!stalled_.contains(endpoint)) return std::nullopt;
  if (endpoint == 0) stalled_.erase(endpoint);  // a control endpoint's stall ends with the request
  return UsbStatus::Stall;
}

UsbTransfer Ds2490Emulator::Control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                                    std::span<uint8_t> data, int /*timeoutMs*/) {
  if (auto refused = Refused(0)) return {*refused, 0};
  clock_.UsbTransfer(false);
  // With its FIFO full the chip drops a request silently; it takes only a reset of itself.
  if (endpoint0Full_ && !(request == kControlCommand && value == kResetDevice)) return {UsbStatus::Ok, 0};
  bool taken = requestType == kVendorOut && data.empty();
  if (taken && request == kControlCommand) {
    taken = ControlCommand(value);
  } else if (taken && request == kModeCommand) {
    taken = ModeCommand(value, index);
  } else if (taken && request == kCommCommand) {
    commands_.push_back({value, index, clock_.Now()});
    started_ = started_ || (value & kFlagImmediate);
  } else {
    taken = false;
  }
  return {taken ? UsbStatus::Ok : UsbStatus::Stall, 0};
}

bool Ds2490Emulator::ControlCommand(uint16_t value) {
  switch (value) {
    case kResetDevice:
      ResetDevice();
      return true;
    case kStartExecution:
      started_ = true;
      return true;
    case kResumeExecution:
      halted_ = false;
      return true;
    case kHaltWhenIdle:
    case kHaltWhenDone:
      if (pullUp_) pullUpLeft_ = std::exchange(pullUpHold_, 0);
      EndPullUp();
      halted_ = true;
      return true;
    case kFlushCommands:
      commands_.clear();
      return true;
    case kFlushDataIn:
      dataIn_.clear();
      return true;
    case kFlushDataOut:
      dataOut_.clear();
      return true;
    default:
      return false;
  }
}

bool Ds2490Emulator::ModeCommand(uint16_t value, uint16_t index) {
  switch (value) {
    case kModePulseEnable:
      enableFlags_ = static_cast<uint8_t>((enableFlags_ & kSpeedChangeEnabled) |
                                          ((index & kPulseStrongPullUp) ? kStrongPullUpEnabled : 0) |
                                          ((index & kPulseProgramming) ? kProgramPulseEnabled : 0));
      return true;
    case kModeSpeedChangeEnable:
      enableFlags_ = static_cast<uint8_t>(index ? enableFlags_ | kSpeedChangeEnabled
                                                : enableFlags_ & ~kSpeedChangeEnabled);
      return true;
    case kModeSpeed:
      if (index > 2) return false;
      speed_ = static_cast<uint8_t>(index);
      return true;
    case kModeStrongPullUpDuration:
      pullUpDuration_ = static_cast<uint8_t>(index);
      return true;
    default:
      return value <= kLastModeCode;
  }
}

UsbTransfer Ds2490Emulator::BulkOut(uint8_t endpoint, std::span<const uint8_t> data, int /*timeoutMs*/) {
  if (endpoint != kDataOutEndpoint) return {UsbStatus::Error, 0};
  if (auto refused = Refused(endpoint)) return {*refused, 0};
  clock_.UsbTransfer(false);
  // A full FIFO takes nothing until the 1-Wire has taken its bytes: the host's transfer times out.
  if (dataOut_.size() + data.size() > kFifoBytes) return {UsbStatus::Timeout, 0};
  dataOut_.insert(dataOut_.end(), data.begin(), data.end());
  return {UsbStatus::Ok, data.size()};
}

UsbTransfer Ds2490Emulator::BulkIn(uint8_t endpoint, std::span<uint8_t> data, int /*timeoutMs*/) {
  if (endpoint != kDataInEndpoint) return {UsbStatus::Error, 0};
  if (auto refused = Refused(endpoint)) return {*refused, 0};
  if (dataIn_.empty()) RunCommands();  // the chip works on while the host waits for its bytes
  clock_.UsbTransfer(true);
  if (dataIn_.empty()) return {UsbStatus::Timeout, 0};
  const size_t count = std::min(data.size(), dataIn_.size());
  std::copy_n(dataIn_.begin(), count, data.begin());
  dataIn_.erase(dataIn_.begin(), dataIn_.begin() + static_cast<std::ptrdiff_t>(count));
  return {UsbStatus::Ok, count};
}

UsbTransfer Ds2490Emulator::InterruptIn(uint8_t endpoint, std::span<uint8_t> data, int /*timeoutMs*/) {
  if (endpoint != kStatusEndpoint) return {UsbStatus::Error, 0};
  if (auto refused = Refused(endpoint)) return {*refused, 0};
  std::vector<uint8_t> packet;
  if (!packets_.empty()) {
    packet = std::move(packets_.front());
    packets_.pop_front();
  } else {
    packet = StatusPacket();
    RunCommands();  // the time until the next packet
  }
  // A packet that shows the chip idle comes once its 1-Wire work is done.
  clock_.UsbTransfer(packet.size() > 8 && (packet[8] & kIdle));
  // A packet longer than the host's buffer overflows it, as libusb reports.
  if (packet.size() > data.size()) return {UsbStatus::Error, 0};
  std::copy(packet.begin(), packet.end(), data.begin());
  return {UsbStatus::Ok, packet.size()};
}

UsbStatus Ds2490Emulator::ClearHalt(uint8_t endpoint) {
  if (unplugged_) return UsbStatus::Gone;
  clock_.UsbTransfer(false);
  stalled_.erase(endpoint);
  return UsbStatus::Ok;
}

uint8_t Ds2490Emulator::StatusFlags() const {
  const bool pullUp = pullUp_ || pullUpLeft_ > 0;
  const bool busy = pullUp || (!commands_.empty() && started_ && !halted_);
  return static_cast<uint8_t>((pullUp ? kStrongPullUpActive : 0) | (halted_ ? kHalted : 0) |
                              (busy ? 0 : kIdle) | (endpoint0Full_ ? kEndpoint0Full : 0));
}

std::vector<uint8_t> Ds2490Emulator::StatusPacket() {
  std::vector<uint8_t> packet(kStatusBytes, 0);
  packet[0] = enableFlags_;
  packet[1] = speed_;
  packet[2] = pullUpDuration_;
  packet[8] = StatusFlags();
  pullUpLeft_ = std::max(0, pullUpLeft_ - 1);
  packet[9] = static_cast<uint8_t>(current_.value);
  packet[10] = static_cast<uint8_t>(current_.value >> 8);
  packet[11] = static_cast<uint8_t>(std::min<size_t>(commands_.size() * kCommandBytes, 0xFF));
  packet[12] = static_cast<uint8_t>(dataOut_.size());
  const auto dataIn = static_cast<uint8_t>(std::min(dataIn_.size(), kFifoBytes));
  const bool late = dataCountLate_ && (packet[8] & kIdle) && dataIn > dataInShown_;
  dataCountLate_ = dataCountLate_ && !late;
  dataInShown_ = late ? dataInShown_ : dataIn;
  packet[13] = dataInShown_;
  const size_t results = std::min(results_.size(), kMaxResults);
  for (size_t i = 0; i < results; ++i)
    packet.push_back(results_[i]);
  results_.erase(results_.begin(), results_.begin() + static_cast<std::ptrdiff_t>(results));
  return packet;
}

void Ds2490Emulator::RunCommands() {
  while (started_ && !halted_ && !pullUp_ && !commands_.empty()) {
    current_ = commands_.front();
    commands_.pop_front();
    Execute(current_);
    const auto [resets, slots] = wire_.Made();
    clock_.WireWork(current_.taken, resets, slots);
  }
  if (commands_.empty()) started_ = false;
  if (commands_.empty() && !pullUp_) current_ = {};  // an idle chip shows no command
}

void Ds2490Emulator::Result(uint8_t flags, bool always) {
  if (flags || always) results_.push_back(flags);
}

void Ds2490Emulator::Reply(uint8_t byte, const Command& command) {
  if (!(command.value & kFlagNoReply) && dataIn_.size() < kFifoBytes) dataIn_.push_back(byte);
}

uint8_t Ds2490Emulator::Byte(uint8_t byte) {
  uint8_t read = 0;
  for (int i = 0; i < 8; ++i)
    if (wire_.Slot((byte >> i) & 1)) read |= static_cast<uint8_t>(1u << i);
  return read;
}

void Ds2490Emulator::Execute(const Command& command) {
  const bool notify = command.value & kFlagNotify;
  const bool pullUpAfter = command.value & kFlagStrongPullUp;
  switch (command.value & kCommandMask) {
    case kCommReset: {
      const ResetAnswer answer = wire_.Reset();
      const uint8_t flags = answer == ResetAnswer::Short           ? kShort
                            : answer == ResetAnswer::None          ? kNoPresence
                            : answer == ResetAnswer::AlarmPresence ? kAlarmPresence
                                                                   : 0;
      Result(flags, notify);
      break;
    }
    case kCommBitIo:
      Reply(wire_.Slot(command.value & kFlagBitOne) ? 1 : 0, command);
      if (pullUpAfter) StartPullUp();
      break;
    case kCommByteIo:
      Reply(Byte(static_cast<uint8_t>(command.index)), command);
      if (pullUpAfter) StartPullUp();
      break;
    case kCommBlockIo: {
      const size_t count = std::min<size_t>(command.index, dataOut_.size());
      for (size_t i = 0; i < count; ++i) {
        Reply(Byte(dataOut_.front()), command);
        dataOut_.pop_front();
      }
      if (pullUpAfter && count > 0) StartPullUp();
      break;
    }
    case kCommPulse:
      if (!(command.value & kFlagType)) StartPullUp();
      break;
    case kCommSetDuration:
      if (!(command.value & kFlagType)) pullUpDuration_ = static_cast<uint8_t>(command.index);
      break;
    case kCommSearchAccess:
      Search(command);
      break;
    default:  // the memory page commands: no device here has pages
      break;
  }
}

void Ds2490Emulator::StartPullUp() {
  if (!(enableFlags_ & kStrongPullUpEnabled)) return;
  // A timed pull-up is over long before the host could look; an endless one holds until halted.
  pullUp_ = pullUpDuration_ == kPullUpUntilHalted;
  network_->level = pullUp_ ? PowerLevel::StrongPullUp : PowerLevel::Normal;
}

void Ds2490Emulator::EndPullUp() {
  pullUp_ = false;
  network_->level = PowerLevel::Normal;
}

bool Ds2490Emulator::SearchOne(const std::array<uint8_t, 8>& path, std::array<uint8_t, 8>& rom,
                               std::array<uint8_t, 8>& discrepancies) {
  for (int bit = 0; bit < 64; ++bit) {
    const bool id = wire_.Slot(true), complement = wire_.Slot(true);
    if (id && complement) return false;
    const bool direction = id != complement ? id : BitAt(path, bit);
    SetBit(discrepancies, bit, id == complement);
    SetBit(rom, bit, direction);
    wire_.Slot(direction);
  }
  return true;
}

void Ds2490Emulator::Search(const Command& command) {
  std::array<uint8_t, 8> path{};
  for (uint8_t& byte : path) {
    if (dataOut_.empty()) break;
    byte = dataOut_.front();
    dataOut_.pop_front();
  }
  // wIndex: the search command in the low byte, the number of devices to find in the high byte. Each
  // device found gives its ROM and the next one takes the next fork; with RTS, the last one's discrepancy
  // flags follow when more devices remain than were asked for.
  const auto searchCommand = static_cast<uint8_t>(command.index & 0xFF);
  const int wanted = std::max(1, command.index >> 8);
  for (int found = 0; found < wanted; ++found) {
    if ((command.value & kFlagReset) || found > 0) {
      const ResetAnswer answer = wire_.Reset();
      if (answer == ResetAnswer::None || answer == ResetAnswer::Short) {
        Result(answer == ResetAnswer::None ? kNoPresence : kShort, true);
        return;
      }
    }
    Byte(searchCommand);
    std::array<uint8_t, 8> rom{}, discrepancies{};
    if (!SearchOne(path, rom, discrepancies)) {
      Result(kEndOfSearch, true);
      return;
    }
    if (command.value & kFlagSearchMode)
      for (uint8_t byte : rom)
        Reply(byte, command);
    // The next device: the last fork where 0 was taken now takes 1.
    int branch = 63;
    while (branch >= 0 && !(BitAt(discrepancies, branch) && !BitAt(rom, branch)))
      --branch;
    if (branch < 0) {
      if (found + 1 < wanted) Result(kEndOfSearch, true);
      return;
    }
    if (found + 1 == wanted) {  // more remain than were asked for
      if ((command.value & kFlagSearchMode) && (command.value & kFlagDiscrepancies))
        for (uint8_t byte : discrepancies)
          Reply(byte, command);
      return;
    }
    path = rom;
    SetBit(path, branch, true);
    for (int bit = branch + 1; bit < 64; ++bit)
      SetBit(path, bit, false);
  }
}

SimDevice& AddDs9490IdChip(SimNetwork& network, uint64_t serial) {
  return network.Add(std::make_unique<SimDevice>("DS9490R ID", MakeRom(kIdChipFamily, serial)));
}

}  // namespace fw::emu
