#pragma once
// A simulated DS1820/DS18S20 (family 0x10) or DS18B20 (family 0x28): its scratchpad, EEPROM and function
// commands, with each family's resolution and the power-on value 85 °C. On parasite power a conversion and
// an EEPROM copy need the master's strong pull-up; without it the device starts afresh as at power-on.

#include <array>

#include "net/sim/SimDevice.h"
#include "net/sim/TemperatureProfile.h"

namespace fw {

namespace thermocmd {
inline constexpr uint8_t ConvertT = 0x44;
inline constexpr uint8_t ReadScratchpad = 0xBE;
inline constexpr uint8_t WriteScratchpad = 0x4E;
inline constexpr uint8_t CopyScratchpad = 0x48;
inline constexpr uint8_t RecallE2 = 0xB8;
inline constexpr uint8_t ReadPowerSupply = 0xB4;
}  // namespace thermocmd

class SimThermometer : public SimDevice {
 public:
  // family 0x10 or 0x28; TH and TL as signed whole degrees; config the 0x28 family's configuration byte.
  SimThermometer(std::string name, RomBytes rom, TemperatureProfile profile, int th = 70, int tl = 0,
                 uint8_t config = 0x7F);

  static constexpr double PowerOnCelsius = 85.0;
  static constexpr double CopySeconds = 0.010;  // the EEPROM write of a Copy Scratchpad

  TemperatureProfile profile;
  bool parasite = false;

  // The scratchpad as the device holds it (bytes 0..7), and its EEPROM copy of TH, TL and config.
  const std::array<uint8_t, 8>& Scratchpad() const { return scratchpad_; }
  const std::array<uint8_t, 3>& Eeprom() const { return eeprom_; }
  // The EEPROM of an earlier run, recalled into the scratchpad as at power-on.
  void RestoreEeprom(const std::array<uint8_t, 3>& eeprom);
  // Bits of the 0x28 family's conversion (9..12), 9 for the 0x10 family.
  int ResolutionBits() const;
  // The temperature in the register, in degrees Celsius.
  double RegisterCelsius() const;

 protected:
  bool InAlarm() const override { return alarm_; }
  void Selected(Selection how) override;
  void Received(uint8_t byte) override;
  bool IdleLevel() const override;
  void PowerEnded(bool sufficed) override;

 private:
  bool IsDS18B20() const { return Family() == 0x28; }
  void Convert();
  void Converted(double celsius);
  void CopyToEeprom();
  void PowerOnReset();
  void SetRegister(double celsius);
  void SendScratchpad();
  int WritableBytes() const { return IsDS18B20() ? 3 : 2; }

  std::array<uint8_t, 8> scratchpad_{};
  std::array<uint8_t, 3> eeprom_{};  // TH, TL, config
  bool alarm_ = false;
  int writing_ = -1;  // next scratchpad byte a Write Scratchpad fills, -1 when none
  uint8_t command_ = 0;
  double busyUntil_ = 0.0;
  double converting_ = PowerOnCelsius;  // what a conversion on parasite power stores once it is done
};

}  // namespace fw
