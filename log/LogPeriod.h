#pragma once
// The period of a log file: its default name for a date and the rule that says when a new file begins.

#include <cmath>
#include <string>

#include "base/DateTime.h"

namespace fw {

// The time of day of a date-time value (negative before 1899-12-30, as its integer part is cut off).
inline double DayFraction(TDateTime value) {
  return value - std::trunc(value);
}

enum TLogType : int { ltUser, ltEveryDay, ltEveryWeek, ltEveryMonth, ltEveryYear };

// "user.log", "Day_22_07_2005.log", "Week_7_2005.log", "Month_07_2005.log", "Year_2005.log". The year of a
// weekly name is the calendar year, so 1 January 2005 (ISO week 53 of 2004) gives "Week_53_2005.log".
std::string DefaultLogFileName(TLogType type, TDateTime now);

// True when a file created at `created` no longer takes the readings of `now`; a clock set back counts too.
bool LogPeriodElapsed(TLogType type, TDateTime created, TDateTime now);

}  // namespace fw
