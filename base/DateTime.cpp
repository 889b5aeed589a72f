#include "base/DateTime.h"

#include <langinfo.h>
#include <locale.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

namespace fw {
namespace {

constexpr long long kDelphiEpochDays = -25569;  // 1899-12-30 relative to 1970-01-01
constexpr double kMsecPerDay = 86400000.0;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long long DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe) + static_cast<int>(era) * 400 + (m <= 2);
}

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

std::string LocaleText(nl_item item) {
  static locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  const char* text = loc ? nl_langinfo_l(item, loc) : nl_langinfo(item);
  return text ? text : "";
}

// The pattern letters are ASCII; std::tolower would also ask the locale, for every letter of every date.
char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// A number as it stands, or with two digits at least.
void AppendNumber(std::string& out, int v, bool twoDigits) {
  if (v < 0 || v > 99) {
    out += std::to_string(v);
    return;
  }
  if (twoDigits || v > 9) out += static_cast<char>('0' + v / 10);
  out += static_cast<char>('0' + v % 10);
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

TDateTime EncodeDate(int year, int month, int day) {
  return static_cast<double>(DaysFromCivil(year, month, day) - kDelphiEpochDays);
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsecPerDay;
}

TDateTime EncodeDateTime(const DateTimeParts& p) {
  return EncodeDate(p.year, p.month, p.day) + EncodeTime(p.hour, p.minute, p.second, p.msec);
}

DateTimeParts DecodeDateTime(TDateTime value) {
  // Whole milliseconds from the epoch, so 23:59:59.9996 rounds into the next day rather than to 24:00.
  long long total = std::llround(value * kMsecPerDay);
  long long days = total >= 0 ? total / 86400000LL : -((-total + 86399999LL) / 86400000LL);
  long long ms = total - days * 86400000LL;
  DateTimeParts p;
  CivilFromDays(days + kDelphiEpochDays, p.year, p.month, p.day);
  p.hour = static_cast<int>(ms / 3600000);
  p.minute = static_cast<int>(ms / 60000 % 60);
  p.second = static_cast<int>(ms / 1000 % 60);
  p.msec = static_cast<int>(ms % 1000);
  return p;
}

int DayOfTheWeek(TDateTime value) {
  long long days =
      static_cast<long long>(std::floor(value)) + kDelphiEpochDays;  // since 1970-01-01, a Thursday
  return static_cast<int>(((days % 7 + 7) % 7 + 3) % 7) + 1;
}

int WeekOfTheYear(TDateTime value) {
  DateTimeParts p = DecodeDateTime(std::floor(value));
  int dayOfYear = static_cast<int>(EncodeDate(p.year, p.month, p.day) - EncodeDate(p.year, 1, 1)) + 1;
  int week = (dayOfYear - DayOfTheWeek(std::floor(value)) + 10) / 7;
  auto weeksIn =
      [](int year) {  // a year has 53 weeks when it starts on a Thursday, or a Wednesday in leap years
        int jan1 = DayOfTheWeek(EncodeDate(year, 1, 1));
        return jan1 == 4 || (jan1 == 3 && IsLeap(year)) ? 53 : 52;
      };
  if (week < 1) return weeksIn(p.year - 1);
  if (week > weeksIn(p.year)) return 1;
  return week;
}

TDateTime Now() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(now);
  auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(now - secs);
  return FromUnixTime(static_cast<std::time_t>(secs.count()), static_cast<long>(nanos.count()));
}

TDateTime FromUnixTime(std::time_t seconds, long nanoseconds) {
  std::tm tm{};
  localtime_r(&seconds, &tm);
  return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
         EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec) + nanoseconds / 1e6 / kMsecPerDay;
}

std::time_t ToUnixTime(TDateTime value) {
  DateTimeParts p = DecodeDateTime(value);
  std::tm tm{};
  tm.tm_year = p.year - 1900;
  tm.tm_mon = p.month - 1;
  tm.tm_mday = p.day;
  tm.tm_hour = p.hour;
  tm.tm_min = p.minute;
  tm.tm_sec = p.second;
  tm.tm_isdst = -1;
  return mktime(&tm);
}

namespace {

struct LanguageMonths {
  MonthNames longNames, shortNames;
};

// Replaced whole, so that a date formatted on another thread never reads a name being changed.
std::atomic<std::shared_ptr<const LanguageMonths>>& ChosenMonths() {
  static std::atomic<std::shared_ptr<const LanguageMonths>> months;
  return months;
}

}  // namespace

void SetMonthNames(const MonthNames& longNames, const MonthNames& shortNames) {
  ChosenMonths().store(std::make_shared<const LanguageMonths>(LanguageMonths{longNames, shortNames}));
}

std::string LongMonthName(int month) {
  if (month < 1 || month > 12) return "";
  if (const auto chosen = ChosenMonths().load()) return chosen->longNames[static_cast<size_t>(month - 1)];
  return LocaleText(MON_1 + month - 1);
}
std::string ShortMonthName(int month) {
  if (month < 1 || month > 12) return "";
  if (const auto chosen = ChosenMonths().load()) return chosen->shortNames[static_cast<size_t>(month - 1)];
  return LocaleText(ABMON_1 + month - 1);
}
std::string LongDayName(int day) {
  return day >= 1 && day <= 7 ? LocaleText(DAY_1 + day - 1) : "";
}
std::string ShortDayName(int day) {
  return day >= 1 && day <= 7 ? LocaleText(ABDAY_1 + day - 1) : "";
}

std::string FormatDateTime(std::string_view pattern, TDateTime value) {
  const DateTimeParts p = DecodeDateTime(value);
  std::string out;
  size_t i = 0;
  auto run = [&](char c) {  // length of the run of c (either case) starting at i
    size_t n = 0;
    while (i + n < pattern.size() && AsciiLower(pattern[i + n]) == c)
      ++n;
    return n;
  };
  while (i < pattern.size()) {
    char c = AsciiLower(pattern[i]);
    if (c == '"' || c == '\'') {
      size_t end = pattern.find(pattern[i], i + 1);
      if (end == std::string_view::npos) end = pattern.size();
      out.append(pattern.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    size_t n = run(c);
    switch (c) {
      case 'd':
        if (n <= 2) {
          AppendNumber(out, p.day, n == 2);
        } else {
          const int weekday = DayOfTheWeek(value) % 7 + 1;  // Delphi counts Sunday as 1
          out += n == 3 ? ShortDayName(weekday) : LongDayName(weekday);
        }
        break;
      case 'm':
        if (n <= 2)
          AppendNumber(out, p.month, n == 2);
        else
          out += n == 3 ? ShortMonthName(p.month) : LongMonthName(p.month);
        break;
      case 'y':
        if (n <= 2)
          AppendNumber(out, p.year % 100, true);
        else
          out += std::to_string(p.year);
        break;
      case 'h':
        AppendNumber(out, p.hour, n > 1);
        break;
      case 'n':
        AppendNumber(out, p.minute, n > 1);
        break;
      case 's':
        AppendNumber(out, p.second, n > 1);
        break;
      case 'z': {
        char buf[8];
        std::snprintf(buf, sizeof buf, n >= 3 ? "%03d" : "%d", p.msec);
        out += buf;
        break;
      }
      default:
        out.append(pattern.substr(i, n ? n : 1));
        if (!n) n = 1;
        break;
    }
    i += n;
  }
  return out;
}

}  // namespace fw
