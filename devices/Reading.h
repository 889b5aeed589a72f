#pragma once
// A thermometer's reading as everything after the bus takes it: the sensor table, the chart, the
// thermometer window, the tray, MQTT and the owserver. It holds degrees Celsius; the display unit is the
// business of whoever shows it, so no consumer converts a shown value back.

#include "base/DateTime.h"
#include "net/TmexConst.h"

namespace fw {

struct Reading {
  int status = kStatusOk;  // the status word: negative, the code of a failed read or of a switched-off sensor
  double celsius = 0;      // corrected; 0 unless Measured()
  TAlarmType alarm = atNormal;
  int high = 0;  // the limits kept in the sensor, whole degrees Celsius
  int low = 0;
  TDateTime time = 0;

  bool Measured() const { return status >= 0; }
  // In `unit`, or the status code - 1000: the one number the bank's events and the old views pass.
  double InUnit(TTempFormat unit) const;
  // What a view shows of it is the same: everything but the time.
  bool SameAs(const Reading& other) const;
  bool operator==(const Reading&) const = default;
};

// The reading that the record's Data words hold now, with the alarm state the bank evaluated.
Reading ReadingOf(const TSensorInfo& record, TAlarmType alarm, TDateTime time);

}  // namespace fw
