#pragma once
// Opens what a [Ports] value names on this machine: "simulator:PATH", or plain "simulator" for
// Data/simnet.ini of the station folder; a device path (/dev/ttyUSB0) opens the serial adapter of the port
// type there; "usb:N" or "usb:BUS-PORT" opens a DS1490, "w1" or "w1:N" a kernel 1-Wire master.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "net/BusOpener.h"
#include "net/PortMap.h"
#include "net/serial/Ds2480Protocol.h"
#include "net/sim/SimNetwork.h"

namespace fw {

class PortOpener : public BusOpener {
 public:
  // Relative simulator paths are taken from the station folder; a DS9097U's link runs at `serialBaud`
  // (115200, or 9600 for a long cable).
  explicit PortOpener(std::string stationFolder = {}, int serialBaud = ds2480::kFastBaud);
  ~PortOpener() override;

  BusOpening Open(const std::string& portValue, int16_t portType) override;

  // The simulated network of a description file, loaded at its first use and kept, so that its devices
  // keep their outputs and EEPROM across sessions as real ones do, and across runs in a state file: in the
  // station folder's "Data" when it has one, else beside the description when that folder is writable.
  // Null with the problem when it fails.
  std::shared_ptr<SimNetwork> Network(const std::string& path, std::string& problem);

 private:
  std::string stationFolder_;
  int serialBaud_;
  std::string StateFileOf(const std::filesystem::path& description) const;

  std::map<std::string, std::shared_ptr<SimNetwork>> networks_;
};

}  // namespace fw
