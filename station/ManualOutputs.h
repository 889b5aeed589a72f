#pragma once
// The outputs the sensor manager sets by hand: a DS2405 switch, and a port's bits, inversion and address.
// Switches, bits and inversion take effect at once; an address only when applied.

#include <cstdint>
#include <optional>
#include <string>

#include "station/SensorManager.h"

namespace fw {

struct SwitchReading {
  int32_t status = 0;  // 0, or the code of the failed access
  bool on = false;
  bool levelHigh = false;
};

SwitchReading ReadSwitchByHand(SensorManager& manager, TSensorInfo& sw);
// Sets the output and remembers it as set by hand (ManualState), so the alarms leave it alone while on.
void SetSwitchByHand(SensorManager& manager, TSensorInfo& sw, bool on);

// The port's byte as the operator sees it: inverted when the port is.
uint8_t ShownPortValue(SensorManager& manager, const TSensorInfo& port);
// Sets or clears one bit of the shown value, writing the port at once.
void SetPortBit(SensorManager& manager, const TSensorInfo& port, int bit, bool on);

// Up to four hexadecimal digits; nullopt for anything else.
std::optional<int32_t> ParsePortAddress(const std::string& text);
// Why the port cannot take the typed address (Mes60 when another port has it; 0 and 1 are reserved),
// nullopt when it can.
std::optional<std::string> CheckPortAddress(const SensorManager& manager, const TSensorInfo& port,
                                            const std::string& typed);
// WritePort: moves every thermometer output on the old address to the same bit of the new one. False,
// changing nothing, for a built-in port or an address CheckPortAddress refuses.
bool ApplyPortAddress(SensorManager& manager, TSensorInfo& port, const std::string& typed);

}  // namespace fw
