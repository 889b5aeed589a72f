#pragma once
// What the station reads out of a logged reading: its temperature, its alarm state, the error and alarm
// filter of the log viewer, and the temperature order that puts error readings last.

#include <cstdint>
#include <span>

#include "log/LogItems.h"
#include "net/TmexConst.h"

namespace fw {

// Inline, as opening a log reads it for every record.
// +1 at or above the high limit, -1 at or below the low one, 0 otherwise and whenever the status word is
// not positive.
inline int ReadingAlarmState(int family, std::span<const int16_t> data) {
  if (data.size() <= kDataStatus || data[kDataStatus] <= 0) return 0;
  return family == kFamilyDS1820 ? DS1820LimitCheck(data) : DS18B20LimitCheck(data);
}

double ItemTemperature(const TLogItem& item);

// The filter flags "ignore errors", "high alarm" and "low alarm".
struct ReadingFilterFlags {
  bool IgnoreErrors = false;
  bool High = false;
  bool Low = false;
};
bool AcceptReading(const ReadingFilterFlags& flags, int family, std::span<const int16_t> data,
                   double correction, bool accept);

// The key of the temperature sort, from the temperature the scan found (no data words needed): ascending,
// an error value counts by its absolute value, so errors come last in both directions.
double TemperatureSortKey(const TLogItem& item, bool ascending);

}  // namespace fw
