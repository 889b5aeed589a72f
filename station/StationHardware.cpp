/*
 * Builds the StationHost of a station folder from the settings read there: the bus driver with its
 * two callbacks, the autostart entry and the registers.
 */
#include "station/StationHardware.h"

#include "station/SettingsStore.h"
#include "devices/PortRegistersSimulated.h"
#include "net/PortOpener.h"
#include "net/TmexBusDriver.h"

namespace fw {

StationHost MachineHost(const StationPaths& paths) {
  const StationSettings settings = SettingsStore(paths).Read();
  StationHost host;
  host.paths = paths;
  host.autostart = AutostartEntry::OfProcess();
  auto driver = std::make_unique<TmexBusDriver>(
      PortsOf(settings), std::make_unique<PortOpener>(paths.home.string(), settings.SerialBaud));
  // The callbacks hold a plain pointer to the driver, which stays valid after the move below but
  // only while the driver lives.
  host.remapPorts = [bus = driver.get()](const PortMap& ports) { bus->SetPorts(ports); };
  host.openNotice = [bus = driver.get()] { return bus->OpenNotice(); };
  host.driver = std::move(driver);
  if (settings.SimulatedRegisters) host.registers = std::make_unique<SimulatedRegisters>();
  return host;
}

}  // namespace fw
