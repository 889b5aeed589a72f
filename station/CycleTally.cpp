#include "station/CycleTally.h"

namespace fw {

namespace {

// Announces a contribution unless a stronger one holds: nothing and "off" announce nothing, and an error
// is never replaced.
void Combine(int& combined, int contribution) {
  if (combined != atError && contribution != atNormal && contribution != atOff) combined = contribution;
}

}  // namespace

void CycleTally::Add(const SensorFacts& sensor, const Reading& reading, TTempFormat unit, bool soundEnabled) {
  const TAlarmType state = reading.alarm;
  if (state != atError && state != atOff) {
    const double value = reading.InUnit(unit);
    sum += value;
    ++count;
    if (value > maximum) maximum = value;
    if (value < minimum) minimum = value;
  }
  const bool alarm = state == atHigh || state == atLow;
  const int32_t options = sensor.options;
  const bool alarmOption = options & optAlarm;
  const bool silent = !soundEnabled || !(options & optSound) || !sensor.enabled || (alarm && !alarmOption);
  Combine(soundKind, silent ? atNormal : state);
  Combine(trayState, alarm && !alarmOption ? atNormal : state);
}

std::string CycleTally::StatisticsText(const StationTexts& texts, TTempFormat format) const {
  const std::string mean = count > 0 ? FormatTemperature(format, 3, sum / count) : "-";
  return texts.Message(Msg::CycleStatistics,
                       {FormatTemperature(format, 3, maximum), FormatTemperature(format, 3, minimum), mean});
}

}  // namespace fw
