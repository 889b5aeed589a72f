#include "station/AlarmLinks.h"

namespace fw {

void ClearSensorLinks(TDS1820& sensors) {
  for (int i = 0; i < sensors.Count(); ++i) {
    TSensorInfo* sensor = sensors.Items(i);
    int32_t& series = sensor->Params[prm::SeriesIndex];
    if (series != kSeriesPending && series != kSeriesNone) series = kSeriesNone;
    sensor->MaxDevice = nullptr;
    sensor->MinDevice = nullptr;
  }
}

void RelinkAlarmSwitches(TDS1820& sensors, TDS2405& switches) {
  struct Direction {
    int ownerSlot;
    int actionSlot;
    TSensorInfo* TSensorInfo::*device;
  };
  constexpr Direction kDirections[] = {{prm::MaxOwner, prm::MaxAction, &TSensorInfo::MaxDevice},
                                       {prm::MinOwner, prm::MinAction, &TSensorInfo::MinDevice}};
  for (int s = 0; s < switches.Count(); ++s) {
    TSensorInfo* sw = switches.Items(s);
    for (const Direction& d : kDirections) {
      int32_t& owner = sw->Params[d.ownerSlot];
      TSensorInfo* sensor = owner > 0 ? sensors.Items(owner - 1) : nullptr;
      if (!sensor) {
        owner = -1;
        continue;
      }
      sensor->Params[d.actionSlot] = 1;
      sensor->*d.device = sw;
    }
  }
}

void ClearDanglingOutputs(TDS1820& sensors, const TPort& ports) {
  for (TSensorInfo* sensor : sensors.List()) {
    for (auto [slot, device] :
         {std::pair{prm::MaxAction, sensor->MaxDevice}, {prm::MinAction, sensor->MinDevice}}) {
      int32_t& action = sensor->Params[slot];
      if (PortOfAction(action) > 0 && ports.IndexOfAddress(PortOfAction(action)) < 0) action = 0;
      if (action == kActionSwitch && !device) action = 0;
    }
  }
}

}  // namespace fw
