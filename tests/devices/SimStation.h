#pragma once
// A session on a simulated 1-Wire network with a virtual clock, for the banks' tests: the tests place
// devices, run the banks, and look at what the devices hold afterwards.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "base/EventPump.h"
#include "net/DSSession.h"
#include "net/PortMap.h"
#include "net/SensorLogLink.h"
#include "net/TmexBusDriver.h"
#include "net/sim/SimNetwork.h"
#include "net/sim/SimSwitch.h"
#include "net/sim/SimThermometer.h"

namespace fw {

// The simulated network as an adapter's bus that notes each byte the strong pull-up follows; without a
// strong pull-up it is one as a passive adapter or a kernel master has.
class SimAdapterBus : public SimBus {
 public:
  SimAdapterBus(std::shared_ptr<SimNetwork> network, bool strongPullUp, std::vector<uint8_t>& powered)
      : SimBus(std::move(network)), strongPullUp_(strongPullUp), powered_(powered) {}
  void SetPowerLevel(PowerLevel level) override {
    if (strongPullUp_) SimBus::SetPowerLevel(level);
  }
  bool HasStrongPullUp() const override { return strongPullUp_; }
  uint8_t TouchBytePower(uint8_t byte) override {
    powered_.push_back(byte);
    return SimBus::TouchBytePower(byte);
  }

 private:
  bool strongPullUp_;
  std::vector<uint8_t>& powered_;
};

class SimOpener : public BusOpener {
 public:
  SimOpener(std::shared_ptr<SimNetwork> network, const bool& strongPullUp, std::vector<uint8_t>& powered)
      : network_(std::move(network)), strongPullUp_(strongPullUp), powered_(powered) {}
  BusOpening Open(const std::string&, int16_t) override {
    return {std::make_unique<SimAdapterBus>(network_, strongPullUp_, powered_), {}};
  }

 private:
  std::shared_ptr<SimNetwork> network_;
  const bool& strongPullUp_;
  std::vector<uint8_t>& powered_;
};

struct SimStation {
  SimStation()
      : driver(PortMap{}, std::make_unique<SimOpener>(network, strongPullUp, powered)), session(driver) {
    network->Environment().SetClock([this] { return static_cast<double>(pump.TickCount()) / 1000.0; });
  }

  SimThermometer& Thermometer(uint8_t family, uint64_t serial, double celsius, int th = 70, int tl = 0,
                              uint8_t config = 0x7F) {
    auto device = std::make_unique<SimThermometer>("t" + std::to_string(serial), MakeRom(family, serial),
                                                   TemperatureProfile::Constant{celsius}, th, tl, config);
    return static_cast<SimThermometer&>(network->Add(std::move(device)));
  }
  SimSwitch& Switch(uint64_t serial, bool on = false) {
    auto device = std::make_unique<SimSwitch>("s" + std::to_string(serial), MakeRom(0x05, serial), on);
    return static_cast<SimSwitch&>(network->Add(std::move(device)));
  }
  // Opens the session; the network needs a device present.
  void Open() {
    session.SetActive(true);
    ASSERT_TRUE(session.GetActive());
  }

  std::shared_ptr<SimNetwork> network = std::make_shared<SimNetwork>();
  bool strongPullUp = true;      // the adapter of sessions opened from now on has one
  std::vector<uint8_t> powered;  // the bytes the strong pull-up followed
  FakeClockPump pump;
  TmexBusDriver driver;
  TDSSession session;
};

// The ROM words a bank keeps for a simulated device.
inline std::array<uint16_t, 8> RomWordsOf(const SimDevice& device) {
  std::array<uint16_t, 8> rom{};
  std::copy(device.Rom().begin(), device.Rom().end(), rom.begin());
  return rom;
}

class RecordingLog : public SensorLogLink {
 public:
  void SetSession_Handle(int32_t handle) override { sessionHandle = handle; }
  bool GetOpen() const override { return open; }
  bool GetNoWriteError() const override { return noWriteError; }
  void WriteSensor(TSensorInfo* record) override { written.push_back(record->Data); }

  int32_t sessionHandle = -1;
  bool open = true;
  bool noWriteError = false;
  std::vector<std::vector<int16_t>> written;
};

}  // namespace fw
