#include "cli/NetworkPort.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <map>

#include "base/Text.h"
#include "net/PortOpener.h"
#include "station/SettingsStore.h"
#include "station/StationFolder.h"

namespace fw::cli {
namespace {

namespace fs = std::filesystem;

std::optional<TDriver> AdapterNamed(const std::string& name) {
  const std::pair<const char*, TDriver> adapters[] = {
      {"DS9097E", drvDS9097E}, {"DS1410E", drvDS1410E}, {"DS9097U", drvDS9097U}, {"DS1490", drvDS1490}};
  for (const auto& [text, type] : adapters)
    if (SameText(name, text)) return type;
  return std::nullopt;
}

// The adapter a port name suggests when --adapter does not say: the active serial adapter on COM.
TDriver DefaultAdapter(const std::string& kind) {
  return kind == "LPT" ? drvDS1410E : kind == "USB" ? drvDS1490 : drvDS9097U;
}

// A relative simulator path given on the command line means the current folder, not the station folder.
std::string FromCurrentFolder(const std::string& value) {
  const std::optional<SimulatorPort> simulator = ParseSimulatorPort(value);
  if (!simulator || simulator->stationDefault) return value;
  const fs::path path = simulator->file;
  return "simulator:" + (path.is_relative() ? fs::absolute(path).lexically_normal().string() : path.string());
}

}  // namespace

NetworkPort::NetworkPort(PortMap ports, const std::string& stationFolder, int serialBaud, TDriver type,
                         int num)
    : driver_(std::move(ports), std::make_unique<PortOpener>(stationFolder, serialBaud)), session_(driver_) {
  session_.SetPortType(type);
  session_.SetPortNum(num);
}

std::unique_ptr<NetworkPort> NetworkPort::FromArgs(const Args& args, std::string& problem) {
  fs::path home = args.Has("home") ? fs::path(*args.Option("home"))
                                   : ChooseStationFolder(StationEnvironment::OfProcess());
  std::string port = Trim(args.Option("port", "COM1"));
  std::optional<TDriver> adapter;
  if (auto name = args.Option("adapter")) {
    adapter = AdapterNamed(*name);
    if (!adapter) {
      problem = "unknown adapter '" + *name + "' (DS9097E, DS9097U, DS1410E or DS1490)";
      return nullptr;
    }
  }

  const StationSettings settings = SettingsStore({home, {}}).Read();
  std::string kind = UpperCase(port.substr(0, 3));
  int number = -1;
  bool isName =
      (kind == "COM" || kind == "LPT" || kind == "USB") && port.size() > 3 &&
      std::from_chars(port.data() + 3, port.data() + port.size(), number).ptr == port.data() + port.size();
  if (!isName) {  // a [Ports] value: put it on COM1 of a map of its own
    PortMap direct(std::map<std::string, std::string>{{"COM1", FromCurrentFolder(port)}});
    return std::unique_ptr<NetworkPort>(
        new NetworkPort(direct, home.string(), settings.SerialBaud, adapter.value_or(drvDS9097U), 1));
  }
  if (number < 0 || number > 4) {
    problem = "port " + port + ": the port number must be 0 to 4";
    return nullptr;
  }
  return std::unique_ptr<NetworkPort>(new NetworkPort(PortsOf(settings), home.string(), settings.SerialBaud,
                                                      adapter.value_or(DefaultAdapter(kind)), number));
}

std::unique_ptr<NetworkPort> NetworkPort::OfStation(const Args& args, const StationSettings& settings,
                                                    const std::string& stationFolder, std::string& problem) {
  if (args.Has("port") || args.Has("adapter")) return FromArgs(args, problem);
  return std::unique_ptr<NetworkPort>(new NetworkPort(PortsOf(settings), stationFolder, settings.SerialBaud,
                                                      DriverOfPortType(settings.General.PortType),
                                                      settings.General.PortNum));
}

bool NetworkPort::Open(std::string& problem) {
  session_.OnError = [&problem](TObject*, TSensorInfo*, int32_t err, const std::string& text) {
    problem = text + " (" + std::to_string(err) + ")";
  };
  session_.SetActive(true);
  session_.OnError = nullptr;
  if (!driver_.OpenNotice().empty()) std::cerr << session_.PortName() << ": " << driver_.OpenNotice() << '\n';
  if (session_.GetActive()) return true;
  problem = session_.PortName() + " (" + session_.AdapterName() + "): " + problem;
  if (!driver_.OpenProblem().empty()) problem += "\n  " + driver_.OpenProblem();
  return false;
}

}  // namespace fw::cli
