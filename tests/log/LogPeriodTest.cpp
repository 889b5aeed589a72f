#include <gtest/gtest.h>

#include "log/LogPeriod.h"

namespace fw {
namespace {

TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return EncodeDate(y, mo, d) + EncodeTime(h, mi, s);
}

struct NameCase {
  TLogType type;
  TDateTime when;
  const char* name;
};

TEST(LogFileName, EveryTypeAndTheCalendarYearOfWeeks) {
  const NameCase cases[] = {
      {ltUser, At(2005, 7, 22), "user.log"},
      {ltEveryDay, At(2005, 7, 22, 23, 59, 59), "Day_22_07_2005.log"},
      {ltEveryWeek, At(2005, 2, 16), "Week_7_2005.log"},
      {ltEveryMonth, At(2005, 7, 1), "Month_07_2005.log"},
      {ltEveryYear, At(2005, 12, 31), "Year_2005.log"},
      {ltEveryWeek, At(2005, 1, 1), "Week_53_2005.log"},  // ISO week 53 of 2004, calendar year 2005
      {ltEveryWeek, At(2004, 12, 29), "Week_53_2004.log"},
      {ltEveryWeek, At(2007, 12, 31), "Week_1_2007.log"},  // ISO week 1 of 2008
  };
  for (const NameCase& c : cases)
    EXPECT_EQ(DefaultLogFileName(c.type, c.when), c.name) << FormatDateTime("yyyy-mm-dd", c.when);
}

struct RollCase {
  TLogType type;
  TDateTime created, now;
  bool elapsed;
  const char* why;
};

TEST(LogRollOver, CalendarRules) {
  const RollCase cases[] = {
      {ltUser, At(2000, 1, 1), At(2005, 1, 1), false, "a user file never rolls"},
      {ltEveryDay, At(2005, 7, 22, 0, 0, 1), At(2005, 7, 22, 23, 59, 59), false, "same day"},
      {ltEveryDay, At(2005, 7, 22, 23, 59, 59), At(2005, 7, 23, 0, 0, 1), true, "past midnight"},
      {ltEveryDay, At(2005, 7, 22, 10), At(2005, 7, 21, 23), true, "clock set back a day"},
      {ltEveryWeek, At(2005, 7, 20, 10), At(2005, 7, 26, 23, 59, 59), false, "Wednesday + 6 days"},
      {ltEveryWeek, At(2005, 7, 20, 10), At(2005, 7, 27, 0, 0, 0), true, "Wednesday + 7 calendar days"},
      {ltEveryWeek, At(2005, 7, 20, 10), At(2005, 7, 13, 23), true, "clock set back 7 days"},
      {ltEveryWeek, At(2005, 7, 20, 10), At(2005, 7, 14, 0), false, "clock set back 6 days"},
      {ltEveryWeek, At(2004, 12, 29), At(2005, 1, 5), true, "across the year"},
      {ltEveryMonth, At(2005, 1, 31, 10), At(2005, 2, 28, 23, 59, 59), false,
       "31 January takes all February"},
      {ltEveryMonth, At(2005, 1, 31, 10), At(2005, 3, 1, 0, 0, 0), true, "then 1 March"},
      {ltEveryMonth, At(2005, 1, 15, 10), At(2005, 2, 15, 9, 59, 59), false, "15 January until"},
      {ltEveryMonth, At(2005, 1, 15, 10), At(2005, 2, 15, 10, 0, 0), true, "15 February 10:00"},
      {ltEveryMonth, At(2004, 12, 1), At(2005, 1, 1), true, "across the year end"},
      {ltEveryMonth, At(2004, 12, 31, 10), At(2005, 1, 1), false, "31 December takes January's start"},
      {ltEveryMonth, At(2005, 2, 15, 10), At(2005, 1, 15, 10, 0, 1), false, "set back less than a month"},
      {ltEveryMonth, At(2005, 2, 15, 10), At(2005, 1, 15, 9, 59), true, "set back a month"},
      {ltEveryMonth, At(2004, 2, 29, 12), At(2004, 3, 29, 11), false, "leap February end"},
      {ltEveryYear, At(2004, 12, 31, 10), At(2005, 1, 1), false, "year end after a late creation"},
      {ltEveryYear, At(2004, 3, 1), At(2005, 2, 28, 23, 59, 59), false, "not a whole year"},
      {ltEveryYear, At(2004, 3, 1), At(2005, 3, 1), true, "a whole year"},
      {ltEveryYear, At(2004, 1, 1), At(2005, 1, 1), true, "1 January to 1 January"},
      {ltEveryYear, At(2005, 3, 1), At(2005, 2, 1), false, "set back within the year"},
      {ltEveryYear, At(2005, 3, 1), At(2004, 3, 1), true, "set back a year"},
  };
  for (const RollCase& c : cases)
    EXPECT_EQ(LogPeriodElapsed(c.type, c.created, c.now), c.elapsed) << c.why;
}

}  // namespace
}  // namespace fw
