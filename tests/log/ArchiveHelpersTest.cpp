// The archive's helpers: the comma text of the file list and the MS-DOS file time.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "log/CommaText.h"
#include "log/DosFileTime.h"

namespace fw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(CommaText, QuotesOnlyWhatNeedsIt) {
  // Each pair is checked in both directions, joined and split again. The NUL case passes explicit
  // lengths, because a plain literal would end at the NUL.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"/log/Day_01.log"}, "/log/Day_01.log"},
      {{"/a/b.log", "/c/d.log"}, "/a/b.log,/c/d.log"},
      {{"/my logs/a.log"}, "\"/my logs/a.log\""},
      {{"/a,b.log"}, "\"/a,b.log\""},
      {{"/say \"hi\".log"}, "\"/say \"\"hi\"\".log\""},
      {{std::string("/tab\there")}, "\"/tab\there\""},
      {{std::string("/nul\0x", 6)}, std::string("\"/nul\0x\"", 8)},
      {{"/\xd0\xbb\xd0\xbe\xd0\xb3.log"}, "/\xd0\xbb\xd0\xbe\xd0\xb3.log"},  // bytes above 127 stay bare
  };
  for (const auto& [items, text] : cases) {
    EXPECT_EQ(JoinCommaText(items), text);
    EXPECT_EQ(SplitCommaText(text), items) << text;
  }
}

TEST(CommaText, SplitsAsTheFileListIsRead) {
  EXPECT_THAT(SplitCommaText(""), IsEmpty());
  EXPECT_THAT(SplitCommaText(" \t\r\n"), IsEmpty());
  EXPECT_THAT(SplitCommaText("  a , b\t,c  "), ElementsAre("a", "b", "c"));
  EXPECT_THAT(SplitCommaText("a b"), ElementsAre("a", "b"));  // an unquoted item ends at a blank
  EXPECT_THAT(SplitCommaText("a,,b"), ElementsAre("a", "", "b"));
  EXPECT_THAT(SplitCommaText("a,"), ElementsAre("a", ""));
  // After a comma, the end of the text counts as one more empty item, but a trailing blank does
  // not.
  EXPECT_THAT(SplitCommaText("a, "), ElementsAre("a"));
  // The closing quote ends the item, so y starts a new one without a comma.
  EXPECT_THAT(SplitCommaText("\"x\"y,z"), ElementsAre("x", "y", "z"));
  EXPECT_THAT(SplitCommaText("\"open to the end"), ElementsAre("open to the end"));
  EXPECT_THAT(SplitCommaText("\"\""), ElementsAre(""));
}

// The high word holds year - 1980, month and day, the low word hours, minutes and seconds halved:
// 2005 gives 25, tm_mon 6 gives month 7, 59 seconds give 29.
TEST(DosFileTime, PacksLocalTimeWithTwoSecondSteps) {
  std::tm local{};
  local.tm_year = 2005 - 1900;
  local.tm_mon = 6;
  local.tm_mday = 22;
  local.tm_hour = 13;
  local.tm_min = 45;
  local.tm_sec = 59;
  // Lets mktime work out whether daylight saving applies.
  local.tm_isdst = -1;
  const uint32_t expected = (25u << 9 | 7u << 5 | 22u) << 16 | (13u << 11 | 45u << 5 | 29u);
  EXPECT_EQ(DosFileTime(std::mktime(&local)), expected);
  local.tm_year = 1970 - 1900;
  // Years before 1980 do not fit the format and become 1 January 1980, 00:00.
  EXPECT_EQ(DosFileTime(std::mktime(&local)), (1u << 5 | 1u) << 16);
}

}  // namespace
}  // namespace fw
