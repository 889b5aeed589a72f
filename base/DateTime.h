#pragma once
// Date-time values as the station stores them: days since 30 December 1899 in local time, the time of day
// as the fraction.

#include <array>
#include <ctime>
#include <string>
#include <string_view>

namespace fw {

using TDateTime = double;

struct DateTimeParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, msec = 0;
};

TDateTime Now();
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec = 0);
TDateTime EncodeDateTime(const DateTimeParts& parts);
// Rounds to the millisecond, as the station's own decoding does.
DateTimeParts DecodeDateTime(TDateTime value);
bool IsValidDate(int year, int month, int day);
int DaysInMonth(int year, int month);
// 1 = Monday ... 7 = Sunday.
int DayOfTheWeek(TDateTime value);
// ISO 8601 week number, 1..53.
int WeekOfTheYear(TDateTime value);

TDateTime FromUnixTime(std::time_t seconds, long nanoseconds = 0);
std::time_t ToUnixTime(TDateTime value);

// Patterns such as "dd-mmmm-yyyy hh:nn:ss", "dd.mm.yyyy", "hh:nn:ss", "dd_mm_yyyy": d/dd/ddd/dddd,
// m/mm/mmm/mmmm, yy/yyyy, h/hh, n/nn, s/ss, z/zzz; quoted text and any other character stand as they are.
std::string FormatDateTime(std::string_view pattern, TDateTime value);
// Month names (1..12) and day names (1 = Sunday, as Delphi counts) from the system locale, the month names
// from the interface language once it names its own.
using MonthNames = std::array<std::string, 12>;
void SetMonthNames(const MonthNames& longNames, const MonthNames& shortNames);
std::string LongMonthName(int month);
std::string ShortMonthName(int month);
std::string LongDayName(int day);
std::string ShortDayName(int day);

}  // namespace fw
