#include "net/sim/SimThermometer.h"

#include <algorithm>
#include <cmath>

#include "net/TmexDriver.h"

namespace fw {
namespace {

constexpr int kTH = 2, kTL = 3, kConfig = 4;
// Only the resolution bits of the configuration byte are writable; the rest read as fixed.
constexpr uint8_t kConfigWritable = 0x60, kConfigFixed = 0x1F;

}  // namespace

SimThermometer::SimThermometer(std::string name, RomBytes rom, TemperatureProfile profileShape, int th,
                               int tl, uint8_t config)
    : SimDevice(std::move(name), rom), profile(std::move(profileShape)) {
  eeprom_ = {static_cast<uint8_t>(th), static_cast<uint8_t>(tl),
             static_cast<uint8_t>((config & kConfigWritable) | kConfigFixed)};
  scratchpad_ = {0, 0, eeprom_[0], eeprom_[1], 0xFF, 0xFF, 0x0C, 0x10};
  if (IsDS18B20()) scratchpad_[kConfig] = eeprom_[2];
  SetRegister(PowerOnCelsius);
}

void SimThermometer::RestoreEeprom(const std::array<uint8_t, 3>& eeprom) {
  eeprom_ = {eeprom[0], eeprom[1], static_cast<uint8_t>((eeprom[2] & kConfigWritable) | kConfigFixed)};
  scratchpad_[kTH] = eeprom_[0];
  scratchpad_[kTL] = eeprom_[1];
  if (IsDS18B20()) scratchpad_[kConfig] = eeprom_[2];
}

int SimThermometer::ResolutionBits() const {
  return IsDS18B20() ? 9 + ((scratchpad_[kConfig] >> 5) & 3) : 9;
}

double SimThermometer::RegisterCelsius() const {
  int16_t raw = static_cast<int16_t>(scratchpad_[1] << 8 | scratchpad_[0]);
  if (IsDS18B20()) return raw / 16.0;
  return std::floor(raw / 2.0) - 0.25 + (scratchpad_[7] - scratchpad_[6]) / double(scratchpad_[7]);
}

void SimThermometer::SetRegister(double celsius) {
  double t = std::clamp(celsius, -55.0, 125.0);
  int raw;
  if (IsDS18B20()) {
    int step = 1 << (12 - ResolutionBits());  // in sixteenths of a degree
    raw = static_cast<int>(std::floor(t * 16 / step + 0.5)) * step;
  } else {
    // The 9-bit half-degree value, and the count registers that extend it.
    raw = static_cast<int>(std::floor(2 * t + 0.5));
    double tempRead = std::floor(raw / 2.0);
    scratchpad_[6] = static_cast<uint8_t>(16 - std::lround((t - tempRead + 0.25) * 16));
    scratchpad_[7] = 16;
  }
  scratchpad_[0] = static_cast<uint8_t>(raw);
  scratchpad_[1] = static_cast<uint8_t>(raw >> 8);
  if (!IsDS18B20()) scratchpad_[1] = raw < 0 ? 0xFF : 0x00;
}

void SimThermometer::Convert() {
  const double celsius = profile.Sample(Environment());  // the profile runs on, stuck or not
  converting_ = Faults().stuck ? PowerOnCelsius : celsius;
  const double seconds = (IsDS18B20() ? 93.75 * (1 << (ResolutionBits() - 9)) : 750.0) / 1000.0;
  busyUntil_ = Environment().Now() + seconds;
  if (parasite)
    NeedPower(seconds);
  else
    Converted(converting_);
}

void SimThermometer::Converted(double celsius) {
  SetRegister(celsius);
  // The alarm compares whole degrees with TH and TL, as the device does.
  int whole = static_cast<int>(std::floor(RegisterCelsius()));
  alarm_ = whole >= static_cast<int8_t>(scratchpad_[kTH]) || whole <= static_cast<int8_t>(scratchpad_[kTL]);
}

void SimThermometer::CopyToEeprom() {
  std::copy_n(scratchpad_.begin() + kTH, WritableBytes(), eeprom_.begin());
}

void SimThermometer::PowerOnReset() {
  SetRegister(PowerOnCelsius);
  RestoreEeprom(eeprom_);
  alarm_ = false;
}

void SimThermometer::PowerEnded(bool sufficed) {
  if (!sufficed)
    PowerOnReset();
  else if (command_ == thermocmd::ConvertT)
    Converted(converting_);
  else
    CopyToEeprom();
}

void SimThermometer::Selected(Selection /*how*/) {
  command_ = 0;
  writing_ = -1;
}

void SimThermometer::Received(uint8_t byte) {
  if (writing_ >= 0) {
    if (writing_ == kConfig) byte = static_cast<uint8_t>((byte & kConfigWritable) | kConfigFixed);
    scratchpad_[writing_++] = byte;
    if (writing_ == kTH + WritableBytes()) StopListening();
    return;
  }
  command_ = byte;
  if (byte == thermocmd::WriteScratchpad) {
    writing_ = kTH;  // the data bytes follow
    return;
  }
  StopListening();
  switch (byte) {
    case thermocmd::ConvertT:
      Convert();
      break;
    case thermocmd::ReadScratchpad:
      SendScratchpad();
      break;
    case thermocmd::CopyScratchpad:
      if (parasite)
        NeedPower(CopySeconds);
      else
        CopyToEeprom();
      break;
    case thermocmd::RecallE2:
      std::copy_n(eeprom_.begin(), WritableBytes(), scratchpad_.begin() + kTH);
      break;
    default:
      break;
  }
}

void SimThermometer::SendScratchpad() {
  std::array<uint8_t, 9> bytes{};
  std::copy(scratchpad_.begin(), scratchpad_.end(), bytes.begin());
  bytes[8] = static_cast<uint8_t>(TmexDriver::TMCRC(8, bytes.data(), 0, 0));
  SimEnvironment& environment = Environment();
  if (environment.Chance(Faults().crcErrorRate)) {
    int bit = static_cast<int>(environment.Random() * 72);
    bytes[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
  }
  Send(bytes);
}

bool SimThermometer::IdleLevel() const {
  switch (command_) {
    case thermocmd::ConvertT:
      return Environment().Now() >= busyUntil_;
    case thermocmd::ReadPowerSupply:
      return !parasite;
    default:
      return true;
  }
}

}  // namespace fw
