#pragma once
// A simulated 1-Wire network: the virtual devices on one wired-AND line. Every device sees every reset
// and every time slot; the line is low when the master or any device pulls it low.

#include <memory>
#include <string>
#include <vector>

#include "net/OneWireBus.h"
#include "net/sim/SimDevice.h"
#include "net/sim/SimEnvironment.h"

namespace fw {

// The line's power between time slots as the master holds it: through the pull-up resistor, or the strong
// pull-up that a parasite-powered device converts and writes its EEPROM on. Adapters set it as a value; the
// devices hear of every change.
class LinePower {
 public:
  explicit LinePower(const std::vector<std::unique_ptr<SimDevice>>& devices) : devices_(devices) {}
  LinePower& operator=(PowerLevel level);
  operator PowerLevel() const { return level_; }

 private:
  const std::vector<std::unique_ptr<SimDevice>>& devices_;
  PowerLevel level_ = PowerLevel::Normal;
};

class SimNetwork {
 public:
  SimEnvironment& Environment() { return environment_; }

  SimDevice& Add(std::unique_ptr<SimDevice> device);
  const std::vector<std::unique_ptr<SimDevice>>& Devices() const { return devices_; }
  // The device of that name (case-sensitive), null when none.
  SimDevice* Find(const std::string& name) const;

  // A reset and each time slot pull the line low, which ends a strong pull-up.
  ResetAnswer Reset();
  bool Slot(bool masterBit);
  LinePower level{devices_};

  // What real devices keep between runs (thermometer EEPROM, switch outputs) kept in a file: its state is
  // taken now when the file exists, and SaveState writes it there when it differs from the description's
  // values (or removes the file when it no longer does). An empty path keeps nothing.
  void KeepStateIn(const std::string& path);
  void SaveState();

 private:
  std::string statePath_;
  std::string describedState_;  // as the description file left the devices
  std::string savedState_;      // as the file holds it
  SimEnvironment environment_;
  std::vector<std::unique_ptr<SimDevice>> devices_;
};

// The simulated network as an adapter's bus. Buses share their network, so devices keep their state
// (outputs, EEPROM) across sessions as real ones do.
class SimBus : public OneWireBus {
 public:
  explicit SimBus(std::shared_ptr<SimNetwork> network) : network_(std::move(network)) {}
  // A session's end is when a real network would be left alone for a while.
  ~SimBus() override { network_->SaveState(); }

  ResetAnswer Reset() override { return network_->Reset(); }
  bool TouchBit(bool bit) override { return network_->Slot(bit); }
  void SetPowerLevel(PowerLevel level) override { network_->level = level; }

 private:
  std::shared_ptr<SimNetwork> network_;
};

}  // namespace fw
