#include <gtest/gtest.h>

#include "base/DateTime.h"
#include "base/Format.h"
#include "base/Text.h"

namespace fw {
namespace {

TEST(Cp1251, RoundTripAndReplacement) {
  std::string utf8 = "Датчик №1 «север»";
  std::string bytes = Utf8ToCp1251(utf8);
  EXPECT_EQ(bytes.size(), Utf8Length(utf8));
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xC4);  // Д
  EXPECT_EQ(Cp1251ToUtf8(bytes), utf8);
  bool lossless = true;
  EXPECT_EQ(Utf8ToCp1251("a\u4E2Db", &lossless), "a?b");
  EXPECT_FALSE(lossless);
  EXPECT_EQ(Cp1251ToUtf8("\x98"), "\uFFFD");  // the code page's hole
  EXPECT_EQ(Utf8ToCp1251("\xD0"), "?");       // a torn UTF-8 sequence
}

TEST(TextRules, TrimAndCase) {
  EXPECT_EQ(Trim("  \tab c \r\n"), "ab c");
  EXPECT_EQ(UpperCase("Датчик ёж abc"), "ДАТЧИК ЁЖ ABC");
  EXPECT_EQ(LowerCase("ЛОГ-ФАЙЛ Ёж ЯZ 1"), "лог-файл ёж яz 1");
  EXPECT_TRUE(SameText("english", "ENGLISH"));
  EXPECT_EQ(Utf8Left("Датчик", 3), "Дат");
}

struct FormatCase {
  const char* pattern;
  std::initializer_list<FormatArg> args;
  const char* expected;  // nullptr: the pattern does not fit
};

TEST(DelphiFormat, FitsAndMisfits) {
  SetDecimalSeparator(',');
  const FormatCase cases[] = {
      {"%d шт.", {int64_t{42}}, "42 шт."},
      {"%s: %s", {std::string("a"), std::string("b")}, "a: b"},
      {"%2.2f", {3.14159}, "3,14"},
      {"%2.3f", {-0.5}, "-0,500"},
      {"%0.1f°", {300.0}, "300,0°"},
      {"%2.2f", {-5.125}, "-5,13"},  // halves round away from zero
      {"%0.0f", {2.5}, "3"},
      {"%0.2f", {-0.001}, "0,00"},
      // Halves are those of the value as stored: 2.675 is a little less, 0.005 a little more.
      {"%0.2f", {2.675}, "2,67"},
      {"%0.2f", {0.005}, "0,01"},
      {"%0.2f", {9.999}, "10,00"},
      {"%0.4f", {-0.00005}, "-0,0001"},
      {"%0.6f", {0.0000125}, "0,000013"},
      {"%0.1f", {1e22}, "10000000000000000000000,0"},
      {"[%5d|%-4s]", {int64_t{7}, std::string("ab")}, "[    7|ab  ]"},
      {"%.3d", {int64_t{-5}}, "-005"},
      {"%x", {int64_t{255}}, "FF"},
      {"%1:s %0:s", {std::string("a"), std::string("b")}, "b a"},
      {"100%%", {}, "100%"},
      {"%d", {std::string("x")}, nullptr},
      {"%s", {int64_t{1}}, nullptr},
      {"%f", {int64_t{1}}, nullptr},
      {"%d %d", {int64_t{1}}, nullptr},
      {"%", {}, nullptr},
      {"%q", {int64_t{1}}, nullptr},
  };
  for (const auto& c : cases) {
    auto out = Format(c.pattern, c.args);
    if (c.expected) {
      ASSERT_TRUE(out.has_value()) << c.pattern;
      EXPECT_EQ(*out, c.expected) << c.pattern;
    } else {
      EXPECT_FALSE(out.has_value()) << c.pattern;
    }
  }
  SetDecimalSeparator('.');
}

TEST(DateTimeValues, EpochAndParts) {
  EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_DOUBLE_EQ(EncodeDate(1970, 1, 1), 25569.0);
  TDateTime t = EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 999);
  auto p = DecodeDateTime(t);
  EXPECT_EQ(p.year, 2024);
  EXPECT_EQ(p.month, 2);
  EXPECT_EQ(p.day, 29);
  EXPECT_EQ(p.hour, 23);
  EXPECT_EQ(p.msec, 999);
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss", t), "29.02.2024 23:59:59");
  EXPECT_EQ(FormatDateTime("dd_mm_yyyy", t), "29_02_2024");
  EXPECT_EQ(FormatDateTime("mm_yyyy", t), "02_2024");
  EXPECT_EQ(FormatDateTime("yyyy", t), "2024");
  EXPECT_EQ(FormatDateTime("'at' hh", t), "at 23");
}

TEST(DateTimeValues, UnixRoundTripInLocalTime) {
  std::time_t now = 1765800000;
  EXPECT_EQ(ToUnixTime(FromUnixTime(now)), now);
}

TEST(DateTimeValues, IsoWeekNumbers) {
  struct {
    int y, m, d, week;
  } cases[] = {{2021, 1, 1, 53}, {2020, 12, 31, 53}, {2024, 12, 30, 1},  {2026, 1, 1, 1},
               {2027, 1, 1, 53}, {2026, 6, 15, 25},  {2015, 12, 31, 53}, {2018, 12, 31, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(WeekOfTheYear(EncodeDate(c.y, c.m, c.d)), c.week) << c.y << "-" << c.m << "-" << c.d;
  EXPECT_EQ(DayOfTheWeek(EncodeDate(2026, 12, 15)), 2);  // a Tuesday
}

}  // namespace
}  // namespace fw
