// frostwarden-cli demo DIR: a station folder on the simulated demo network, with its sensors and switches
// found by a search, two alarm outputs linked and settings for watching it work.

#include <filesystem>
#include <iostream>

#include "app/core/SensorSearch.h"
#include "app/core/SettingsStore.h"
#include "cli/Command.h"
#include "devices/PortUnit.h"
#include "net/PortOpener.h"
#include "net/TmexBusDriver.h"
#include "net/sim/SimNetworkFile.h"

namespace fw::cli {

namespace {

namespace fs = std::filesystem;

constexpr int32_t kRelayBoard = 0x300;  // a user port on the simulated register file
constexpr int32_t kRelayBit = 0;

fs::path DemoNetwork(const StationPaths& paths) {
  const fs::path installed = paths.share / "demo" / "simnet.ini";
  std::error_code ec;
  return fs::exists(installed, ec) ? installed : fs::path(FW_BUILD_RESOURCES) / "demo" / "simnet.ini";
}

// Names the searched devices as the network file names them.
void NameAfterNetwork(const SimNetwork& network, TDeviceBank& bank) {
  for (const auto& device : network.Devices()) {
    std::vector<uint16_t> rom(device->Rom().begin(), device->Rom().end());
    if (TSensorInfo* record = bank.Items(bank.IndexOfRom(rom))) record->Name = device->Name();
  }
}

int Demo(const std::vector<std::string>& words) {
  Args args(words, {});
  if (!args.Error().empty()) return Fail(args.Error(), 2);
  if (args.Positional().size() != 1) return Fail("demo needs the folder to create", 2);
  StationPaths paths{args.Positional()[0], StationEnvironment::OfProcess().share};
  std::error_code ec;
  if (fs::exists(paths.Settings(), ec)) return Fail(paths.home.string() + " already holds a station");
  fs::create_directories(paths.Data(), ec);
  if (ec) return Fail("cannot create " + paths.Data().string() + ": " + ec.message());
  const fs::path network = paths.Data() / "simnet.ini";
  fs::copy_file(DemoNetwork(paths), network, fs::copy_options::overwrite_existing, ec);
  if (ec) return Fail("cannot copy the demo network into " + network.string() + ": " + ec.message());
  SimNetworkLoad load = LoadSimNetwork(network.string());
  if (!load.network) return Fail(load.error);

  StationSettings settings;
  settings.Measurement.IntervalT = 2.0;
  settings.LogFile.NewNameGroup = 1;  // a log per day
  for (auto& [port, device] : settings.Ports)
    if (port == "COM1") device = "simulator";
  TmexBusDriver driver(PortsOf(settings), std::make_unique<PortOpener>(paths.home.string()));
  PlainEventPump pump;
  SearchedLists found(driver, pump, DriverOfPortType(settings.General.PortType), settings.General.PortNum);
  if (!found.Search()) return Fail("the demo network does not answer");
  TDS1820& sensors = found.Sensors;
  TDS2405& switches = found.Switches;
  NameAfterNetwork(*load.network, sensors);
  NameAfterNetwork(*load.network, switches);

  // The warm server room lights the lamp; the freezer's low alarm drives a relay on the user port.
  TSensorInfo* serverRoom = sensors.Items(sensors.IndexOfName("Server room"));
  TSensorInfo* lamp = switches.Items(switches.IndexOfName("Alarm lamp"));
  if (serverRoom && lamp) {
    serverRoom->Params[prm::MaxAction] = 1;
    lamp->Params[prm::MaxOwner] = sensors.IndexOf(serverRoom) + 1;
  }
  // Every thermometer on the chart (at most 15 are allowed there).
  for (int i = 0; i < sensors.Count() && i < 15; ++i)
    sensors.Items(i)->Params[prm::SeriesIndex] = kSeriesPending;
  found.Ports.Add("Relay board", kRelayBoard, 32, false);
  if (TSensorInfo* freezer = sensors.Items(sensors.IndexOfName("Freezer")))
    freezer->Params[prm::MinAction] = kRelayBoard * 1000 + kRelayBit;
  found.Session.SetActive(false);

  settings.SimulatedRegisters = true;
  if (const std::string failed = found.Save(paths.Data()); !failed.empty())
    return Fail("cannot write " + failed);
  const SettingsStore store(paths);
  if (!store.Save(settings)) return Fail("cannot write " + store.File().string());
  std::cout << "demo station in " << paths.home.string() << ": " << sensors.Count() << " sensors, "
            << switches.Count() << " switches\n";
  return 0;
}

const CommandRegistration registration("demo", "DIR", Demo);

}  // namespace

}  // namespace fw::cli
