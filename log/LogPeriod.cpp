#include "log/LogPeriod.h"

#include <cmath>

namespace fw {
namespace {

// Whole periods between `from` and `now`, where a period ends when `position` (where the moment stands
// inside its own period) comes round again.
template <class Position>
int PeriodCount(int roughCount, TDateTime from, TDateTime now, Position position) {
  if (now > from && position(now) < position(from)) return roughCount - 1;
  if (now < from && position(now) > position(from)) return roughCount + 1;
  return roughCount;
}

}  // namespace

std::string DefaultLogFileName(TLogType type, TDateTime now) {
  switch (type) {
    case ltEveryDay:
      return "Day_" + FormatDateTime("dd_mm_yyyy", now) + ".log";
    case ltEveryWeek:
      return "Week_" + std::to_string(WeekOfTheYear(now)) + FormatDateTime("_yyyy", now) + ".log";
    case ltEveryMonth:
      return "Month_" + FormatDateTime("mm_yyyy", now) + ".log";
    case ltEveryYear:
      return "Year_" + FormatDateTime("yyyy", now) + ".log";
    default:
      return "user.log";
  }
}

bool LogPeriodElapsed(TLogType type, TDateTime created, TDateTime now) {
  const DateTimeParts c = DecodeDateTime(created), n = DecodeDateTime(now);
  switch (type) {
    case ltEveryDay:
      return std::trunc(now) != std::trunc(created);
    case ltEveryWeek:
      return std::fabs(std::trunc(now) - std::trunc(created)) >= 7;
    case ltEveryMonth: {
      auto dayInMonth = [](TDateTime x) { return DecodeDateTime(x).day + DayFraction(x); };
      return PeriodCount(12 * (n.year - c.year) + n.month - c.month, created, now, dayInMonth) != 0;
    }
    case ltEveryYear: {
      auto dayInYear = [](TDateTime x) {
        DateTimeParts p = DecodeDateTime(x);
        return 31 * p.month + p.day + DayFraction(x);
      };
      return PeriodCount(n.year - c.year, created, now, dayInYear) != 0;
    }
    default:
      return false;
  }
}

}  // namespace fw
