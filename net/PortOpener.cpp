#include "net/PortOpener.h"

#include <unistd.h>

#include <filesystem>

#include "base/Text.h"
#include "net/serial/SerialAdapterOpening.h"
#include "net/sim/SimNetworkFile.h"
#include "net/usb/UsbAdapterOpening.h"
#include "net/w1/KernelMasterOpening.h"

namespace fw {

PortOpener::PortOpener(std::string stationFolder, int serialBaud)
    : stationFolder_(std::move(stationFolder)), serialBaud_(serialBaud) {}

PortOpener::~PortOpener() {
  for (auto& [path, network] : networks_)
    network->SaveState();
}

std::string PortOpener::StateFileOf(const std::filesystem::path& description) const {
  namespace fs = std::filesystem;
  const std::string name = description.stem().string() + ".state";
  std::error_code ec;
  if (!stationFolder_.empty() && fs::is_directory(fs::path(stationFolder_) / "Data", ec))
    return (fs::path(stationFolder_) / "Data" / name).string();
  const fs::path beside = description.parent_path();
  return ::access(beside.c_str(), W_OK) == 0 ? (beside / name).string() : std::string();
}

std::shared_ptr<SimNetwork> PortOpener::Network(const std::string& path, std::string& problem) {
  std::filesystem::path file = path;
  if (file.is_relative() && !stationFolder_.empty()) file = std::filesystem::path(stationFolder_) / file;
  std::string key = file.lexically_normal().string();
  if (auto it = networks_.find(key); it != networks_.end()) return it->second;
  SimNetworkLoad load = LoadSimNetwork(key);
  if (!load.network) {
    problem = load.error;
    return nullptr;
  }
  load.network->KeepStateIn(StateFileOf(key));
  return networks_[key] = load.network;
}

BusOpening PortOpener::Open(const std::string& portValue, int16_t portType) {
  const std::optional<SimulatorPort> simulator = ParseSimulatorPort(portValue);
  if (!simulator && portValue.starts_with('/')) return OpenSerialAdapter(portValue, portType, serialBaud_);
  if (!simulator && portValue.starts_with("usb:")) return OpenUsbAdapter(portValue);
  if (NamesKernelMaster(portValue)) return OpenKernelMaster(portValue);
  if (!simulator) return {nullptr, "no adapter backend can open this device yet"};
  if (simulator->stationDefault && stationFolder_.empty())
    return {nullptr, "plain 'simulator' needs a station folder"};
  std::string problem;
  auto network = Network(simulator->file, problem);
  if (!network) return {nullptr, problem};
  return {std::make_unique<SimBus>(network), {}};
}

}  // namespace fw
