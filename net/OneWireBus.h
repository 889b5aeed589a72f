#pragma once
// A 1-Wire bus as an adapter offers it: reset, time slots and the line's power level. The TMEX driver
// layer speaks the device protocols on top of it; each adapter (the simulated network, DS2480B serial,
// DS2490 USB) implements these few operations.

#include <array>
#include <cstdint>
#include <span>

namespace fw {

enum class ResetAnswer { None, Presence, AlarmPresence, Short };

enum class PowerLevel { Normal, StrongPullUp };

// What went wrong on the way to an adapter during one call: nothing, a failure after which the adapter was
// brought back in step, or an adapter that no longer answers.
enum class BusFault { None, Recovered, Gone };

// One step of a ROM search: the bit the devices sent, its complement, and the direction written.
struct SearchTriplet {
  bool idBit;
  bool complementBit;
  bool direction;
};

class OneWireBus {
 public:
  virtual ~OneWireBus() = default;

  virtual ResetAnswer Reset() = 0;
  // One time slot: writing 1 is a read slot; returns the level sampled on the line.
  virtual bool TouchBit(bool bit) = 0;
  virtual void SetPowerLevel(PowerLevel level) = 0;
  // Whether the adapter can hold the strong pull-up at all; SetPowerLevel changes nothing on one that cannot.
  virtual bool HasStrongPullUp() const { return true; }

  // Byte-wise and search operations; adapters with hardware support for them override these.
  // A reset and, when a device answered it, Match ROM with `rom`: the reset's answer.
  virtual ResetAnswer Select(const std::array<uint8_t, 8>& rom);
  virtual uint8_t TouchByte(uint8_t byte);
  // Sends every byte; each then holds the byte read back.
  virtual void Block(std::span<uint8_t> bytes);
  // Reads a bit and its complement and writes the direction: the wanted one where both values are
  // present, otherwise the only one present. A bus where neither answered gives idBit and
  // complementBit both set.
  virtual SearchTriplet Triplet(bool wanted);
  // The 64 steps after a Search ROM or Alarm Search command, each taking the bit of `wanted` where devices
  // disagree. Once nobody answers, the remaining steps read both values set.
  virtual std::array<SearchTriplet, 64> SearchPass(const std::array<uint8_t, 8>& wanted);
  // Sends a byte and switches to the strong pull-up right after its last time slot, in time for a
  // parasite-powered device that starts converting.
  virtual uint8_t TouchBytePower(uint8_t byte);

  // The fault of the operations since the last call, cleared by taking it (an adapter gone stays gone).
  virtual BusFault TakeFault() { return BusFault::None; }
};

}  // namespace fw
