#pragma once
// The ways a test reaches a simulated network: directly, through one of the serial adapter backends
// talking to an emulated adapter on a pseudo-terminal, byte for byte as to real hardware, or through the
// kernel master backend talking to a fake w1 connector, message for message as to the kernel.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/serial/SerialAdapterOpening.h"
#include "net/sim/SimNetworkOpener.h"
#include "net/w1/KernelW1Bus.h"
#include "tools/emulators/EmulatorFor.h"
#include "tools/emulators/FakeW1Connector.h"
#include "tools/emulators/PtyAdapter.h"

namespace fw {

enum class Link { Simulator, DS9097U, DS9097E, KernelW1 };

inline std::string LinkName(const ::testing::TestParamInfo<Link>& info) {
  switch (info.param) {
    case Link::DS9097U:
      return "DS9097U";
    case Link::DS9097E:
      return "DS9097E";
    case Link::KernelW1:
      return "KernelW1";
    default:
      return "Simulator";
  }
}

// The TMEX port type of the link's adapter.
inline int16_t PortTypeOf(Link link) {
  return link == Link::DS9097E ? 1 : 5;
}

inline std::unique_ptr<emu::AdapterEmulator> EmulatorOf(Link link, std::shared_ptr<SimNetwork> network) {
  return emu::EmulatorFor(link == Link::DS9097E ? "DS9097E" : "DS9097U", std::move(network));
}

inline std::unique_ptr<emu::PtyAdapter> StartPty(std::unique_ptr<emu::AdapterEmulator> emulator) {
  std::string problem;
  auto pty = emu::PtyAdapter::Start(std::move(emulator), problem);
  EXPECT_TRUE(pty) << problem;
  return pty;
}

// Every port opens the link to the one network: the simulator's bus, or the adapter backend on the tty
// of an emulator that the opener keeps running.
class LinkOpener : public BusOpener {
 public:
  LinkOpener(Link link, std::shared_ptr<SimNetwork> network) : link_(link), network_(std::move(network)) {
    if (link_ == Link::KernelW1) kernel_ = std::make_shared<emu::FakeW1Connector>(network_);
    if (link_ != Link::Simulator && !kernel_) adapter_ = StartPty(EmulatorOf(link_, network_));
  }

  BusOpening Open(const std::string& /*portValue*/, int16_t /*portType*/) override {
    if (link_ == Link::Simulator) return {std::make_unique<SimBus>(network_), {}};
    if (kernel_) return {std::make_unique<KernelW1Bus>(kernel_, emu::FakeW1Connector::kMaster), {}};
    if (!adapter_) return {nullptr, "no emulator"};
    return OpenSerialAdapter(adapter_->Path(), PortTypeOf(link_));
  }

  emu::PtyAdapter* Adapter() { return adapter_.get(); }
  emu::FakeW1Connector* Kernel() { return kernel_.get(); }

 private:
  Link link_;
  std::shared_ptr<SimNetwork> network_;
  std::unique_ptr<emu::PtyAdapter> adapter_;
  std::shared_ptr<emu::FakeW1Connector> kernel_;
};

}  // namespace fw
