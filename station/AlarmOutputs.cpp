#include "station/AlarmOutputs.h"

namespace fw {

AlarmOutputs::AlarmOutputs(TDS2405& switches, const TPort& ports, TSmallPort& io)
    : switches_(switches), ports_(ports), io_(io) {}

void AlarmOutputs::SetAlarmOutputs(const TSensorInfo& sensor, int state) {
  if (!(sensor.Params[prm::Options] & optAlarm)) state = atNormal;
  const int32_t hi = sensor.Params[prm::MaxAction];
  const int32_t lo = sensor.Params[prm::MinAction];
  if (state == atHigh) {
    if (PortOfAction(hi) > 0) {
      DoPort(hi, true);
      if (lo != hi) DoPort(lo, false);
    } else {
      DoSwitch(sensor, atHigh);
    }
  } else if (state == atLow) {
    if (PortOfAction(lo) > 0) {
      DoPort(lo, true);
      if (lo != hi) DoPort(hi, false);
    } else {
      DoSwitch(sensor, atLow);
    }
  } else {
    DoPort(hi, false);
    DoPort(lo, false);
    DoSwitch(sensor, atNormal);
  }
}

void AlarmOutputs::DoPort(int32_t action, bool on) {
  DrivePortBit(io_, ports_, action, on);  // codes below 1000 name no port
}

TSensorInfo* AlarmOutputs::Usable(TSensorInfo* link) const {
  // Membership first: a link may outlive a switch deleted in the sensor manager.
  const int i = switches_.IndexOf(link);
  if (i < 0) return nullptr;
  if (Family(*link) != kFamilyDS2405 || link->Params[prm::ManualState] == 1) return nullptr;
  return link;
}

void AlarmOutputs::DoSwitch(const TSensorInfo& sensor, int state) {
  TSensorInfo* high = Usable(sensor.MaxDevice);
  TSensorInfo* low = Usable(sensor.MinDevice);
  auto set = [this](TSensorInfo* sw, bool on) {
    if (sw) switches_.SetSwitch(switches_.IndexOf(sw), on);
  };
  if (state == atHigh) {
    if (low != high) set(low, false);
    set(high, true);
  } else if (state == atLow) {
    set(low, true);
    if (high != low) set(high, false);
  } else {
    set(low, false);
    set(high, false);
  }
}

}  // namespace fw
