#pragma once
// Port names (COM1, LPT1, USB1) and what each means on this machine: the [Ports] section of the station's
// settings. "simulator:PATH" or plain "simulator" puts the simulated network on a port.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

class PortMap {
 public:
  PortMap() = default;
  // Names compare without regard to case.
  explicit PortMap(const std::map<std::string, std::string>& entries);

  // The map's value for the name, else the default (/dev/ttyS0..3 for COM1..4, usb:N for USBN), else empty.
  std::string Resolve(const std::string& portName) const;

 private:
  std::map<std::string, std::string> entries_;  // keyed by the upper-cased name
};

// A [Ports] value that puts the simulated network on a port: the description file it names, or
// Data/simnet.ini of the station folder for plain "simulator" (stationDefault).
struct SimulatorPort {
  std::string file;
  bool stationDefault = false;
};
std::optional<SimulatorPort> ParseSimulatorPort(std::string_view value);

// The name of a port: COM for the TMEX port types 1 and 5 (and any unknown one), LPT for 2, USB for 6.
std::string PortNameFor(int16_t portType, int portNum);

}  // namespace fw
