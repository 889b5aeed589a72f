#include "tools/emulators/Ds2480Emulator.h"

#include "net/serial/Ds2480Protocol.h"

namespace fw::emu {

using namespace ds2480;

namespace {

constexpr uint8_t kChipVersion = 0x0C;  // bits 4-2 of a reset's answer: a DS2480B
// What a byte at another rate than the port's comes out as: a framing error, which a tty reads as 0.
constexpr uint8_t kGarbled = 0x00;

uint8_t ResetCode(ResetAnswer answer) {
  switch (answer) {
    case ResetAnswer::Short:
      return 0;
    case ResetAnswer::Presence:
      return 1;
    case ResetAnswer::AlarmPresence:
      return 2;
    default:
      return 3;
  }
}

}  // namespace

void Ds2480Emulator::PowerOn() {
  baud_ = kBaseBaud;
  synchronised_ = dataMode_ = commandSwitch_ = accelerator_ = pulse_ = false;
  network_->level = PowerLevel::Normal;
  params_.fill(0);
}

void Ds2480Emulator::Receive(std::span<const uint8_t> bytes, int baud, std::vector<uint8_t>& out) {
  hostBaud_ = baud;
  clock_.Packet();
  for (uint8_t byte : bytes) {
    const size_t answered = out.size();
    Take(byte, baud, out);
    const auto [resets, slots] = wire_.Made();
    clock_.ByteToDriver(baud, resets, slots, static_cast<int>(out.size() - answered));
  }
}

void Ds2480Emulator::Take(uint8_t byte, int baud, std::vector<uint8_t>& out) {
  if (baud != baud_) return;
  if (!synchronised_) {  // the timing byte: the chip measures the host's rate from it and answers nothing
    synchronised_ = true;
    return;
  }
  if (!dataMode_) {
    Command(byte, out);
  } else if (commandSwitch_) {
    commandSwitch_ = false;
    if (byte == kCommandMode) {
      Data(byte, out);
    } else {
      dataMode_ = false;
      Command(byte, out);
    }
  } else if (byte == kCommandMode) {
    commandSwitch_ = true;
  } else {
    Data(byte, out);
  }
}

void Ds2480Emulator::Command(uint8_t byte, std::vector<uint8_t>& out) {
  if (byte == kStopPulse) {
    EndPulse(out);
    return;
  }
  EndPulse(out);                   // any other command ends a pulse as well
  if ((byte & 0x01) == 0) return;  // no command
  if (byte & 0x80)
    Communicate(byte, out);
  else
    Configure(byte, out);
}

void Ds2480Emulator::Configure(uint8_t byte, std::vector<uint8_t>& out) {
  const int param = (byte & kParamMask) >> 4;
  if (param == 0) {
    out.push_back(params_[(byte & kValueMask) >> 1]);
    return;
  }
  params_[param] = byte & kValueMask;
  // A new rate holds from the answer on.
  if ((byte & kParamMask) == kParamBaud) baud_ = BaudOfValue(params_[param]);
  out.push_back(hostBaud_ == baud_ ? byte & 0xFE : kGarbled);
}

void Ds2480Emulator::Communicate(uint8_t byte, std::vector<uint8_t>& out) {
  switch (byte & kFunctionMask) {
    case kFunctionBit: {
      const bool line = wire_.Slot(byte & kBitOne);
      out.push_back(static_cast<uint8_t>((byte & 0xFC) | (line ? 0x03 : 0x00)));
      if (byte & kArmPullUp) StartPulse(0xEC, params_[kParamPullUpTime >> 4] == kPullUpEndless, out);
      break;
    }
    case kFunctionSearch:
      accelerator_ = byte & kSearchOn;
      break;
    case kFunctionReset:
      out.push_back(0xC0 | kChipVersion | ResetCode(wire_.Reset()));
      break;
    default:  // pulses and mode switches
      if ((byte & kSpeedMask) == kSpeedPulse) {
        const bool programming = byte & kBitOne;
        const uint8_t duration = params_[programming ? 2 : kParamPullUpTime >> 4];
        StartPulse(byte & 0xFC, duration == kPullUpEndless, out);
      } else if (byte == kDataMode) {
        dataMode_ = true;
      }
      break;
  }
}

void Ds2480Emulator::StartPulse(uint8_t reply, bool endless, std::vector<uint8_t>& out) {
  network_->level = PowerLevel::StrongPullUp;
  pulse_ = true;
  pulseReply_ = reply;
  if (!endless) EndPulse(out);  // a timed pulse is over long before the host's next byte
}

void Ds2480Emulator::EndPulse(std::vector<uint8_t>& out) {
  if (!pulse_) return;
  pulse_ = false;
  network_->level = PowerLevel::Normal;
  out.push_back(pulseReply_);
}

void Ds2480Emulator::Data(uint8_t byte, std::vector<uint8_t>& out) {
  if (accelerator_) {
    out.push_back(SearchSteps(byte));
    return;
  }
  uint8_t read = 0;
  for (int i = 0; i < 8; ++i)
    if (wire_.Slot((byte >> i) & 1)) read |= static_cast<uint8_t>(1u << i);
  out.push_back(read);
}

uint8_t Ds2480Emulator::SearchSteps(uint8_t path) {
  uint8_t answer = 0;
  for (int step = 0; step < 4; ++step) {
    const bool id = wire_.Slot(true), complement = wire_.Slot(true);
    const bool discrepancy = id == complement;
    // Both 0: devices differ, take the host's path; both 1: nobody answered, the chip writes 1.
    const bool direction = discrepancy ? (!id ? (path >> (2 * step + 1)) & 1 : true) : id;
    wire_.Slot(direction);
    answer |= static_cast<uint8_t>((discrepancy ? 1u : 0u) << (2 * step));
    answer |= static_cast<uint8_t>((direction ? 1u : 0u) << (2 * step + 1));
  }
  return answer;
}

}  // namespace fw::emu
