#include "log/ReadingRules.h"

#include <cmath>

namespace fw {

double ItemTemperature(const TLogItem& item) {
  return ReadingTemperature(Family(*item.Sensor), item.Data, item.Correction);
}

bool AcceptReading(const ReadingFilterFlags& flags, int family, std::span<const int16_t> data,
                   double correction, bool accept) {
  bool notError = accept, inAlarm = accept;
  if (flags.IgnoreErrors && !flags.High && !flags.Low)
    notError = ReadingTemperature(family, data, correction) > -kReadingOffset;
  if (flags.High || flags.Low) {
    const int state = ReadingAlarmState(family, data);
    inAlarm = (flags.High && state == 1) || (flags.Low && state == -1);
  }
  return notError && inAlarm;
}

double TemperatureSortKey(const TLogItem& item, bool ascending) {
  const double t = item.Celsius;
  return ascending && t <= -kReadingOffset ? std::fabs(t) : t;
}

}  // namespace fw
