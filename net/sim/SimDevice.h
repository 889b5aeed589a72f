#pragma once
// A simulated 1-Wire slave at the level of time slots. This base holds what every slave shares: the ROM
// number, the presence pulse, the ROM commands (Read, Match, Skip, Search, Alarm Search) and the faults;
// the kinds of device add their function commands.

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <string>

#include "net/OneWireBus.h"
#include "net/sim/SimEnvironment.h"

namespace fw {

using RomBytes = std::array<uint8_t, 8>;

// Family code, the 48-bit serial number and the CRC byte computed over both.
RomBytes MakeRom(uint8_t family, uint64_t serial);

namespace romcmd {
inline constexpr uint8_t ReadRom = 0x33;
inline constexpr uint8_t MatchRom = 0x55;
inline constexpr uint8_t SkipRom = 0xCC;
inline constexpr uint8_t SearchRom = 0xF0;
inline constexpr uint8_t AlarmSearch = 0xEC;
}  // namespace romcmd

// How the master reached the function layer of a device.
enum class Selection { ReadRom, MatchRom, SkipRom, SearchRom, AlarmSearch };

class SimDevice {
 public:
  SimDevice(std::string name, RomBytes rom);
  virtual ~SimDevice() = default;
  SimDevice(const SimDevice&) = delete;
  SimDevice& operator=(const SimDevice&) = delete;

  const std::string& Name() const { return name_; }
  const RomBytes& Rom() const { return rom_; }
  uint8_t Family() const { return rom_[0]; }

  void Attach(SimEnvironment& environment) { environment_ = &environment; }
  SimFaults ownFaults;
  // A presence pulse that signals an alarm, as some devices give.
  bool alarmingPresence = false;
  // Its own faults together with those of the network.
  SimFaults Faults() const;

  // The bus side: the reset with its presence window, then per time slot first what the device puts on
  // the line (false pulls it low), then the level the line had.
  ResetAnswer Reset();
  bool Drive();
  void Sample(bool line);
  // The master switched the strong pull-up on or off between time slots.
  void Powered(PowerLevel level);

 protected:
  virtual bool TakesSkipRom() const { return true; }
  // Whether the device answers an Alarm Search.
  virtual bool InAlarm() const { return false; }
  virtual void Selected(Selection /*how*/) {}
  // A byte the master wrote to a selected device that listens.
  virtual void Received(uint8_t /*byte*/) {}
  // What a read slot gets from a selected device that neither listens nor has bytes queued.
  virtual bool IdleLevel() const { return true; }

  void Send(std::span<const uint8_t> bytes);
  // Work that a parasite-powered device can only do on the strong pull-up: it must come on before anything
  // else happens on the line and stay on for `seconds`. PowerEnded tells whether it did.
  void NeedPower(double seconds);
  virtual void PowerEnded(bool /*sufficed*/) {}
  // After a command that answers, the device takes no more bytes until the next reset.
  void StopListening() { listening_ = false; }
  SimEnvironment& Environment() { return *environment_; }
  const SimEnvironment& Environment() const { return *environment_; }

 private:
  enum class Phase { Asleep, RomCommand, ReadRom, MatchRom, Search, Function };

  bool RomBit(int index) const { return (rom_[index / 8] >> (index % 8)) & 1; }
  void RomCommand(uint8_t command);
  void EnterFunction(Selection how);
  void SampleSearch(bool line);
  void SampleFunction(bool line);
  // The line dropped from the strong pull-up (or never got it): work waiting for power ends now.
  void EndPower();

  std::string name_;
  RomBytes rom_;
  SimEnvironment* environment_ = nullptr;

  Phase phase_ = Phase::Asleep;
  Selection searchKind_ = Selection::SearchRom;
  int romBit_ = 0;      // position in the ROM during Match and Search
  int searchSlot_ = 0;  // 0 the bit, 1 its complement, 2 the master's direction
  bool listening_ = false;
  uint8_t inByte_ = 0;
  int inBits_ = 0;
  std::deque<bool> out_;  // bits queued for read slots, least significant first
  bool needsPower_ = false;
  bool fed_ = false;         // the strong pull-up came on in time
  double powerUntil_ = 0.0;  // when the work needing it is done
};

}  // namespace fw
