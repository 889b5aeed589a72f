#include "net/w1/KernelMasterOpening.h"

#include <algorithm>
#include <charconv>

#include "net/w1/KernelW1Bus.h"
#include "net/w1/NetlinkW1Connector.h"

namespace fw {

bool NamesKernelMaster(const std::string& value) {
  return value == "w1" || value.starts_with("w1:");
}

std::optional<KernelMasterPort> ParseKernelMasterPort(const std::string& value, std::string& problem) {
  if (value == "w1") return KernelMasterPort{};
  const std::string number = value.starts_with("w1:") ? value.substr(3) : std::string();
  uint32_t master = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), master);
  if (number.empty() || error != std::errc() || end != number.data() + number.size()) {
    problem = "'" + value + "' names no kernel 1-Wire master: write w1 or w1:N for w1_bus_masterN";
    return std::nullopt;
  }
  return KernelMasterPort{master};
}

BusOpening OpenKernelMaster(const std::string& value) {
  std::string problem;
  const std::optional<KernelMasterPort> port = ParseKernelMasterPort(value, problem);
  if (!port) return {nullptr, problem};
  std::shared_ptr<NetlinkW1Connector> connector = NetlinkW1Connector::Open(problem);
  if (!connector) return {nullptr, problem};
  const std::optional<std::vector<uint32_t>> masters = KernelW1Bus::ListMasters(*connector);
  if (!masters && !connector->SendProblem().empty()) return {nullptr, connector->SendProblem()};
  if (!masters || masters->empty())
    return {nullptr, "the kernel has no 1-Wire master (load w1-gpio, ds2482 or ds2490)"};
  const uint32_t master = port->master.value_or(masters->front());
  if (std::find(masters->begin(), masters->end(), master) == masters->end())
    return {nullptr, "the kernel has no 1-Wire master w1_bus_master" + std::to_string(master)};
  return {std::make_unique<KernelW1Bus>(std::move(connector), master), {}};
}

}  // namespace fw
