// frostwarden-cli demo DIR: a station folder on the simulated demo network, with its sensors and switches
// found by a search, the unplugged sensor known and switched off, two alarm outputs linked and settings for
// watching it work; with --log-records, a large log of that station to try the log viewer on.

#include <charconv>
#include <filesystem>
#include <iostream>
#include <limits>

#include "cli/Command.h"
#include "cli/DemoLog.h"
#include "devices/PortUnit.h"
#include "net/PortOpener.h"
#include "net/TmexBusDriver.h"
#include "net/sim/SimNetworkFile.h"
#include "station/SensorSearch.h"
#include "station/SettingsStore.h"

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

std::vector<uint16_t> RomWords(const SimDevice& device) {
  return {device.Rom().begin(), device.Rom().end()};
}

// Names the searched devices as the network file names them.
void NameAfterNetwork(const SimNetwork& network, TDeviceBank& bank) {
  for (const auto& device : network.Devices())
    if (TSensorInfo* record = bank.Items(bank.IndexOfRom(RomWords(*device)))) record->Name = device->Name();
}

// A thermometer the search cannot find is one the station knew before it was unplugged: its operator has
// switched it off.
void KnowUnplugged(const SimNetwork& network, TDS1820& sensors) {
  for (const auto& device : network.Devices()) {
    if (device->Family() != kFamilyDS1820 && device->Family() != kFamilyDS18B20) continue;
    if (TSensorInfo* record = sensors.Add(RomWords(*device))) {
      NewThermometerDefaults(sensors, *record);
      record->Name = device->Name();
      record->Enabled = false;
    }
  }
}

// The demo station in `paths`; empty, or what went wrong.
std::string CreateDemoStation(const StationPaths& paths) {
  std::error_code ec;
  fs::create_directories(paths.Data(), ec);
  if (ec) return "cannot create " + paths.Data().string() + ": " + ec.message();
  const fs::path network = paths.Data() / "simnet.ini";
  fs::copy_file(DemoNetwork(paths), network, fs::copy_options::overwrite_existing, ec);
  if (ec) return "cannot copy the demo network into " + network.string() + ": " + ec.message();
  SimNetworkLoad load = LoadSimNetwork(network.string());
  if (!load.network) return load.error;

  StationSettings settings;
  settings.Measurement.IntervalT = 2.0;
  settings.LogFile.NewNameGroup = 1;  // a log per day
  for (auto& [port, device] : settings.Ports)
    if (port == "COM1") device = "simulator";
  TmexBusDriver driver(PortsOf(settings), std::make_unique<PortOpener>(paths.home.string()));
  PlainEventPump pump;
  SearchedLists found(driver, pump, DriverOfPortType(settings.General.PortType), settings.General.PortNum);
  if (!found.Search()) return "the demo network does not answer";
  TDS1820& sensors = found.Sensors;
  TDS2405& switches = found.Switches;
  NameAfterNetwork(*load.network, sensors);
  NameAfterNetwork(*load.network, switches);
  KnowUnplugged(*load.network, sensors);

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
  if (const std::string failed = found.Save(paths.Data()); !failed.empty()) return "cannot write " + failed;
  const SettingsStore store(paths);
  if (!store.Save(settings)) return "cannot write " + store.File().string();
  std::cout << "demo station in " << paths.home.string() << ": " << sensors.Count() << " sensors, "
            << switches.Count() << " switches\n";
  return {};
}

std::optional<int32_t> RecordCount(const std::string& text) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

int Demo(const std::vector<std::string>& words) {
  Args args(words, {});
  if (!args.Error().empty()) return Fail(args.Error(), 2);
  if (args.Positional().size() != 1) return Fail("demo needs the folder of its station", 2);
  const std::optional<std::string> recordsText = args.Option("log-records");
  const int32_t records = recordsText ? RecordCount(*recordsText).value_or(0) : 0;  // 0: no log
  if (recordsText && records == 0) return Fail("--log-records takes a whole number from 1 to 2147483647", 2);
  StationPaths paths{args.Positional()[0], StationEnvironment::OfProcess().share};

  std::error_code ec;
  if (!fs::exists(paths.Settings(), ec)) {
    if (const std::string failed = CreateDemoStation(paths); !failed.empty()) return Fail(failed);
  } else if (records == 0) {
    return Fail(paths.home.string() + " already holds a station");
  }
  if (records == 0) return 0;

  const StationSettings settings = SettingsStore(paths).Read();
  const DemoLog log = WriteDemoLog(paths, settings, records);
  if (!log.error.empty()) return Fail(log.error);
  std::cout << log.file << ": " << records << " records\n";
  const StationSettings::LogFileKeys& limit = settings.LogFile;
  const uintmax_t size = fs::file_size(log.file, ec);
  if (!ec && limit.MaxSizeChk1 && size > uintmax_t(limit.MaxSize1) * 1024)
    std::cout << "It is above the station's log size limit of " << limit.MaxSize1
              << " KB: the station's next reading packs it into " << (paths.Logs() / "Archive").string()
              << " (the log viewer opens it there too).\n";
  return 0;
}

const CommandRegistration registration(
    "demo", "[--log-records N] DIR", Demo,
    {"  --log-records N a log of N readings of the demo station in DIR (made first when DIR holds none), to\n"
     "                  try the log viewer on: its sensors read at its interval up to now, in the log file\n"
     "                  its settings name, which must not exist yet."});

}  // namespace

}  // namespace fw::cli
