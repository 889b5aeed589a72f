#include "net/sim/SimNetwork.h"

#include <filesystem>

#include "base/FileIo.h"
#include "net/sim/SimNetworkState.h"

namespace fw {

LinePower& LinePower::operator=(PowerLevel level) {
  if (level == level_) return *this;
  level_ = level;
  for (const auto& device : devices_)
    device->Powered(level);
  return *this;
}

SimDevice& SimNetwork::Add(std::unique_ptr<SimDevice> device) {
  device->Attach(environment_);
  devices_.push_back(std::move(device));
  return *devices_.back();
}

SimDevice* SimNetwork::Find(const std::string& name) const {
  for (const auto& device : devices_)
    if (device->Name() == name) return device.get();
  return nullptr;
}

ResetAnswer SimNetwork::Reset() {
  level = PowerLevel::Normal;
  bool presence = false, alarm = false, shorted = false;
  for (const auto& device : devices_) {
    ResetAnswer answer = device->Reset();
    shorted |= answer == ResetAnswer::Short;
    alarm |= answer == ResetAnswer::AlarmPresence;
    presence |= answer == ResetAnswer::Presence;
  }
  if (shorted || environment_.faults.shorted) return ResetAnswer::Short;
  if (alarm) return ResetAnswer::AlarmPresence;
  return presence ? ResetAnswer::Presence : ResetAnswer::None;
}

bool SimNetwork::Slot(bool masterBit) {
  level = PowerLevel::Normal;
  bool line = masterBit && !environment_.faults.shorted;
  for (const auto& device : devices_)
    line = device->Drive() && line;
  for (const auto& device : devices_)
    device->Sample(line);
  return line;
}

void SimNetwork::KeepStateIn(const std::string& path) {
  statePath_ = path;
  describedState_ = SimStateText(*this);
  savedState_ = describedState_;
  if (path.empty()) return;
  if (const std::optional<std::string> kept = ReadFileBytes(path)) {
    ApplySimState(*this, *kept);
    savedState_ = *kept;
  }
}

void SimNetwork::SaveState() {
  if (statePath_.empty()) return;
  const std::string state = SimStateText(*this);
  if (state == savedState_) return;
  std::error_code ec;
  if (state == describedState_ ? std::filesystem::remove(statePath_, ec) || !ec
                               : WriteFileAtomically(statePath_, state))
    savedState_ = state;
}

}  // namespace fw
