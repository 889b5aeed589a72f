#pragma once
// Drives a thermometer's alarm outputs for its alarm state: a DS2405 switch linked to it, or a bit of a
// parallel-port register named by its action code (port address x 1000 + bit number).

#include <cstdint>

#include "devices/DS2405.h"
#include "devices/PortUnit.h"

namespace fw {

class AlarmOutputs {
 public:
  AlarmOutputs(TDS2405& switches, const TPort& ports, TSmallPort& io);

  // A sensor whose alarm option is off counts as normal, so its outputs are released.
  void SetAlarmOutputs(const TSensorInfo& sensor, int state);
  void DoPort(int32_t action, bool on);
  void DoSwitch(const TSensorInfo& sensor, int state);

 private:
  // The linked switch when the alarm may drive it: a DS2405 of the bank that was not set by hand.
  TSensorInfo* Usable(TSensorInfo* link) const;

  TDS2405& switches_;
  const TPort& ports_;
  TSmallPort& io_;
};

}  // namespace fw
