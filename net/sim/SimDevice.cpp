#include "net/sim/SimDevice.h"

#include "net/TmexDriver.h"

namespace fw {

RomBytes MakeRom(uint8_t family, uint64_t serial) {
  RomBytes rom{family};
  for (int i = 0; i < 6; ++i)
    rom[1 + i] = static_cast<uint8_t>(serial >> (8 * i));
  rom[7] = static_cast<uint8_t>(TmexDriver::TMCRC(7, rom.data(), 0, 0));
  return rom;
}

SimDevice::SimDevice(std::string name, RomBytes rom) : name_(std::move(name)), rom_(rom) {}

SimFaults SimDevice::Faults() const {
  return environment_ ? ownFaults | environment_->faults : ownFaults;
}

ResetAnswer SimDevice::Reset() {
  EndPower();
  SimFaults faults = Faults();
  out_.clear();
  inBits_ = 0;
  listening_ = false;
  phase_ = faults.absent ? Phase::Asleep : Phase::RomCommand;
  if (faults.absent) return ResetAnswer::None;
  if (faults.shorted) return ResetAnswer::Short;
  if (faults.noPresence) return ResetAnswer::None;
  return alarmingPresence ? ResetAnswer::AlarmPresence : ResetAnswer::Presence;
}

bool SimDevice::Drive() {
  EndPower();
  SimFaults faults = Faults();
  if (faults.absent) return true;
  if (faults.shorted) return false;
  switch (phase_) {
    case Phase::ReadRom:
      return out_.empty() || out_.front();
    case Phase::Search:
      return searchSlot_ == 0 ? RomBit(romBit_) : searchSlot_ == 1 ? !RomBit(romBit_) : true;
    case Phase::Function:
      if (!out_.empty()) return out_.front();
      return listening_ || IdleLevel();
    default:
      return true;
  }
}

void SimDevice::Sample(bool line) {
  if (Faults().absent) return;
  switch (phase_) {
    case Phase::RomCommand:
      inByte_ = static_cast<uint8_t>(inByte_ >> 1 | (line ? 0x80 : 0));
      if (++inBits_ == 8) {
        inBits_ = 0;
        RomCommand(inByte_);
      }
      break;
    case Phase::ReadRom:
      if (!out_.empty()) out_.pop_front();
      if (out_.empty()) EnterFunction(Selection::ReadRom);
      break;
    case Phase::MatchRom:
      if (line != RomBit(romBit_))
        phase_ = Phase::Asleep;
      else if (++romBit_ == 64)
        EnterFunction(Selection::MatchRom);
      break;
    case Phase::Search:
      SampleSearch(line);
      break;
    case Phase::Function:
      SampleFunction(line);
      break;
    case Phase::Asleep:
      break;
  }
}

void SimDevice::RomCommand(uint8_t command) {
  romBit_ = 0;
  searchSlot_ = 0;
  switch (command) {
    case romcmd::ReadRom:
      phase_ = Phase::ReadRom;
      Send(rom_);
      break;
    case romcmd::MatchRom:
      phase_ = Phase::MatchRom;
      break;
    case romcmd::SkipRom:
      if (TakesSkipRom())
        EnterFunction(Selection::SkipRom);
      else
        phase_ = Phase::Asleep;
      break;
    case romcmd::SearchRom:
    case romcmd::AlarmSearch:
      searchKind_ = command == romcmd::SearchRom ? Selection::SearchRom : Selection::AlarmSearch;
      phase_ = searchKind_ == Selection::SearchRom || InAlarm() ? Phase::Search : Phase::Asleep;
      break;
    default:
      phase_ = Phase::Asleep;
  }
}

void SimDevice::SampleSearch(bool line) {
  if (searchSlot_ < 2) {
    ++searchSlot_;
    return;
  }
  searchSlot_ = 0;
  if (line != RomBit(romBit_))
    phase_ = Phase::Asleep;  // the master went the other way
  else if (++romBit_ == 64)
    EnterFunction(searchKind_);
}

void SimDevice::EnterFunction(Selection how) {
  phase_ = Phase::Function;
  out_.clear();
  inBits_ = 0;
  listening_ = true;
  Selected(how);
}

void SimDevice::SampleFunction(bool line) {
  if (!out_.empty()) {
    out_.pop_front();
    return;
  }
  if (!listening_) return;
  inByte_ = static_cast<uint8_t>(inByte_ >> 1 | (line ? 0x80 : 0));
  if (++inBits_ == 8) {
    inBits_ = 0;
    Received(inByte_);
  }
}

void SimDevice::Send(std::span<const uint8_t> bytes) {
  for (uint8_t byte : bytes)
    for (int i = 0; i < 8; ++i)
      out_.push_back((byte >> i) & 1);
}

void SimDevice::NeedPower(double seconds) {
  needsPower_ = true;
  fed_ = false;
  powerUntil_ = Environment().Now() + seconds;
}

void SimDevice::Powered(PowerLevel level) {
  if (level == PowerLevel::Normal)
    EndPower();
  else if (needsPower_)
    fed_ = true;
}

void SimDevice::EndPower() {
  if (!needsPower_) return;
  needsPower_ = false;
  PowerEnded(fed_ && Environment().Now() >= powerUntil_);
}

}  // namespace fw
