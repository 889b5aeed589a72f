#include "net/sim/SimSwitch.h"

namespace fw {

SimSwitch::SimSwitch(std::string name, RomBytes rom, bool on, bool high)
    : SimDevice(std::move(name), rom), output(on), inputHigh(high) {}

void SimSwitch::Selected(Selection how) {
  if (how == Selection::MatchRom) output = !output;
  StopListening();  // the DS2405 has no function commands
}

}  // namespace fw
