#pragma once
// The description file of a simulated network (see README.md, "Simulated network"): INI-like sections,
// [network] for the network as a whole and one section per device named after it.

#include <memory>
#include <string>
#include <string_view>

#include "net/sim/SimNetwork.h"

namespace fw {

struct SimNetworkLoad {
  std::shared_ptr<SimNetwork> network;  // null on failure
  std::string error;                    // "FILE:LINE: problem" on failure
};

SimNetworkLoad ParseSimNetwork(std::string_view text, const std::string& fileName);
SimNetworkLoad LoadSimNetwork(const std::string& path);

}  // namespace fw
