#pragma once
// Puts one simulated network on every port: for tests and tools that hold the network themselves.

#include "net/BusOpener.h"
#include "net/sim/SimNetwork.h"

namespace fw {

class SimNetworkOpener : public BusOpener {
 public:
  explicit SimNetworkOpener(std::shared_ptr<SimNetwork> network) : network_(std::move(network)) {}
  BusOpening Open(const std::string& /*portValue*/, int16_t /*portType*/) override {
    return {std::make_unique<SimBus>(network_), {}};
  }

 private:
  std::shared_ptr<SimNetwork> network_;
};

}  // namespace fw
