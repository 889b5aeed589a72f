#pragma once
// The ways a test reaches a simulated network: directly, through one of the serial adapter backends
// talking to an emulated adapter on a pseudo-terminal, byte for byte as to real hardware, or through the
// DS2490 backend talking to an emulated DS2490, transfer for transfer, or through the kernel master backend
// talking to a fake w1 connector, message for message as to the kernel.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/serial/Ds2480Protocol.h"
#include "net/serial/SerialAdapterOpening.h"
#include "net/sim/SimNetworkOpener.h"
#include "net/usb/Ds2490Bus.h"
#include "net/w1/KernelW1Bus.h"
#include "tools/emulators/Ds2490Emulator.h"
#include "tools/emulators/EmulatorFor.h"
#include "tools/emulators/FakeW1Connector.h"
#include "tools/emulators/PtyAdapter.h"
#include "tools/emulators/UsbCable.h"

namespace fw {

enum class Link { Simulator, DS9097U, DS9097E, DS1490, KernelW1 };

inline std::string LinkName(const ::testing::TestParamInfo<Link>& info) {
  switch (info.param) {
    case Link::DS9097U:
      return "DS9097U";
    case Link::DS9097E:
      return "DS9097E";
    case Link::DS1490:
      return "DS1490";
    case Link::KernelW1:
      return "KernelW1";
    default:
      return "Simulator";
  }
}

// The TMEX port type of the link's adapter.
inline int16_t PortTypeOf(Link link) {
  return link == Link::DS9097E ? 1 : link == Link::DS1490 ? 6 : 5;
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

// The DS2490 backend on an emulated adapter, as a port opening.
inline BusOpening OpenDs2490(std::shared_ptr<UsbTransport> adapter) {
  auto bus = std::make_unique<Ds2490Bus>(std::make_unique<emu::UsbCable>(std::move(adapter)));
  if (!bus->Detect()) return {nullptr, "the emulated DS2490 does not answer"};
  return {std::move(bus), {}};
}

// Every port opens the link to the one network: the simulator's bus, or the adapter backend on an
// emulator (on its tty, or the DS2490's transfers) that the opener keeps running.
class LinkOpener : public BusOpener {
 public:
  LinkOpener(Link link, std::shared_ptr<SimNetwork> network) : link_(link), network_(std::move(network)) {
    if (link_ == Link::DS1490)
      usb_ = std::make_shared<emu::Ds2490Emulator>(network_);
    else if (link_ == Link::KernelW1)
      kernel_ = std::make_shared<emu::FakeW1Connector>(network_);
    else if (link_ != Link::Simulator)
      adapter_ = StartPty(EmulatorOf(link_, network_));
  }

  BusOpening Open(const std::string& /*portValue*/, int16_t /*portType*/) override {
    if (link_ == Link::Simulator) return {std::make_unique<SimBus>(network_), {}};
    if (usb_) return OpenDs2490(usb_);
    if (kernel_) return {std::make_unique<KernelW1Bus>(kernel_, emu::FakeW1Connector::kMaster), {}};
    if (!adapter_) return {nullptr, "no emulator"};
    return OpenSerialAdapter(adapter_->Path(), PortTypeOf(link_), ds2480::kFastBaud);
  }

  emu::PtyAdapter* Adapter() { return adapter_.get(); }
  emu::FakeW1Connector* Kernel() { return kernel_.get(); }

 private:
  Link link_;
  std::shared_ptr<SimNetwork> network_;
  std::unique_ptr<emu::PtyAdapter> adapter_;
  std::shared_ptr<emu::Ds2490Emulator> usb_;
  std::shared_ptr<emu::FakeW1Connector> kernel_;
};

}  // namespace fw
