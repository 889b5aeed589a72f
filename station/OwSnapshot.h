#pragma once
// What the owserver-protocol server answers from: the station's devices as its latest cycle left them. A
// snapshot is made once per cycle and never changed, so the server's thread reads it without a lock.

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "station/StationView.h"
#include "net/TmexConst.h"

namespace fw {

class TDS1820;
class TDS2405;

struct OwDevice {
  std::array<uint8_t, 8> rom{};  // family, six serial bytes, CRC: the order on the wire
  bool answered = false;         // its access in the cycle succeeded (a thermometer: it has a reading)
  // A thermometer's reading, corrected as the station shows it, and the limits in its scratchpad.
  double celsius = 0;
  int high = 0, low = 0;  // whole degrees Celsius
  // A switch: its output conducts, and the level its pin reads.
  bool on = false, levelHigh = false;

  int Family() const { return rom[0]; }
  bool Thermometer() const { return Family() == kFamilyDS1820 || Family() == kFamilyDS18B20; }
};

struct OwSnapshot {
  std::vector<OwDevice> devices;  // thermometers in bank order, then switches
  // Past this the readings are no longer the latest (the station stopped measuring): they answer as a
  // device that does not answer.
  std::chrono::steady_clock::time_point expires{};
};

// The snapshot of a finished cycle: its readings (in the unit `sensors` shows) and the switches' states.
OwSnapshot OwSnapshotOf(const std::vector<SensorReading>& readings, const TDS1820& sensors,
                        const TDS2405& switches, double interval);

}  // namespace fw
