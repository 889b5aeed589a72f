#include "app/core/StationHardware.h"

#include <map>

#include "base/IniFile.h"
#include "base/Text.h"
#include "devices/PortRegistersSimulated.h"
#include "net/PortOpener.h"
#include "net/TmexBusDriver.h"

namespace fw {

StationHost MachineHost(const StationPaths& paths) {
  IniFile ini(paths.Settings().string());
  const StationSettings settings = ReadSettings(ini, paths);
  StationHost host;
  host.paths = paths;
  host.autostart = AutostartEntry::OfProcess();
  host.driver = std::make_unique<TmexBusDriver>(
      PortMap(std::map<std::string, std::string>(settings.Ports.begin(), settings.Ports.end())),
      std::make_unique<PortOpener>(paths.home.string()));
  if (SameText(Trim(ini.ReadString("Ports", "Registers", "")), "simulator"))
    host.registers = std::make_unique<SimulatedRegisters>();
  return host;
}

}  // namespace fw
