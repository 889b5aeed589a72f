#pragma once
// A simulated DS2405 addressable switch: a Match ROM toggles its output, an Alarm Search finds it while the
// output is on, and read slots after a selection give the level sensed at its pin.

#include "net/sim/SimDevice.h"

namespace fw {

class SimSwitch : public SimDevice {
 public:
  SimSwitch(std::string name, RomBytes rom, bool on = false, bool inputHigh = true);

  // The output transistor conducts; the pin is then pulled low.
  bool output;
  // The level something outside drives the pin to while the output is off.
  bool inputHigh;
  bool SensedLevel() const { return !output && inputHigh; }

 protected:
  bool TakesSkipRom() const override { return false; }
  bool InAlarm() const override { return output; }
  void Selected(Selection how) override;
  bool IdleLevel() const override { return SensedLevel(); }
};

}  // namespace fw
