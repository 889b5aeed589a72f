#pragma once
// What an adapter port name (COM1, USB1) can be mapped to on this machine: the serial devices present,
// or the simulated network. The options dialog offers these choices beside each port name.

#include <filesystem>
#include <string>
#include <vector>

namespace fw {

// The serial devices under `devices` (normally /dev), in the order an operator looks for an adapter: the
// stable names of serial/by-id first, then ttyUSB, ttyACM and ttyS, each by number.
std::vector<std::string> PresentSerialDevices(const std::filesystem::path& devices = "/dev");

// A [Ports] value that names a device file which is not there. The simulator, usb:N, w1:N and an empty
// value name no file and are never missing.
bool PortDeviceMissing(const std::string& value);

inline constexpr const char* kSimulatorPortValue = "simulator";

struct PortDeviceChoice {
  std::string value;
  bool missing = false;
};

// The values a port may be mapped to: its current value first (even when its device is missing, so that
// it shows), the port's own default, the present serial devices for a serial port, and the simulator;
// each once.
std::vector<PortDeviceChoice> PortDeviceChoices(const std::string& portName, const std::string& current,
                                                const std::vector<std::string>& present);

}  // namespace fw
