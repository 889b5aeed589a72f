/*
 * Checks how a number becomes a 16 x 16 icon: first which marks are chosen for it, then which
 * values are refused, and last which pixels are painted. LedMarks is compared as plain data, while
 * TLedIcon is tested through the pictures it keeps by index.
 */
#include <gtest/gtest.h>

#include "app/LedIcon.h"

namespace fw {
namespace {

// The row is fixed at 5 and x picks the place: 5, 11 and 20 for tens, units and tenths, or 5, 11
// and 17 for three whole digits.
LedMark Digit(int digit, int x) {
  return {LedMark::Digit, digit, QPoint(x, 5)};
}
const LedMark kMinus{LedMark::Minus};
const LedMark kPoint{LedMark::Point};

struct MarksCase {
  double value;
  bool leadZero;
  std::vector<LedMark> marks;
};

TEST(LedIcon, ChoosesDigitsSignAndPointByValue) {
  // The order counts in the comparison: minus, point, then digits from left to right. 99.95 must
  // give 9, 9 and 9, so tenths are cut off and not rounded up to 100.
  const MarksCase cases[] = {
      {23.4, false, {kPoint, Digit(2, 5), Digit(3, 11), Digit(4, 20)}},
      {5.2, false, {kPoint, Digit(5, 11), Digit(2, 20)}},
      {5.2, true, {kPoint, Digit(0, 5), Digit(5, 11), Digit(2, 20)}},
      {0, false, {Digit(0, 11)}},
      {-12.5, false, {kMinus, kPoint, Digit(1, 5), Digit(2, 11), Digit(5, 20)}},
      {123, false, {Digit(1, 5), Digit(2, 11), Digit(3, 17)}},
      {-0.4, false, {kMinus, kPoint, Digit(0, 11), Digit(4, 20)}},
      {1.1, false, {kPoint, Digit(1, 11), Digit(1, 20)}},  // 10.999... in binary
      {99.95, false, {kPoint, Digit(9, 5), Digit(9, 11), Digit(9, 20)}},
  };
  for (const MarksCase& c : cases)
    EXPECT_EQ(LedMarks(c.value, c.leadZero), c.marks) << c.value << " lead zero " << c.leadZero;
}

TEST(LedIcon, PaintsOnlyValuesUpTo999) {
  TLedIcon led;
  EXPECT_FALSE(led.AddValue(1000));
  EXPECT_FALSE(led.AddValue(-1000));
  EXPECT_EQ(led.IconCount(), 0);
  ASSERT_TRUE(led.AddValue(999));
  ASSERT_TRUE(led.AddValue(23.4));
  EXPECT_EQ(led.IconCount(), 2);
  const QImage before = led.Picture(0);
  EXPECT_FALSE(led.ReplaceValue(0, 1000));  // the tray keeps the previous digits
  EXPECT_EQ(led.Picture(0), before);
  // Index 2 is one past the last of the two icons, so both replacing and fetching must refuse it.
  EXPECT_FALSE(led.ReplaceValue(2, 1));
  EXPECT_TRUE(led.GetIcon(2).isNull());
}

// Where a digit's lines fall after scaling the 24 x 24 work picture onto 16 x 16.
int InkIn(const QImage& image, QRect area) {
  int ink = 0;
  // QRect's bottom and right belong to the area, hence <=. The area must lie inside the image.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      ink += qAlpha(image.pixel(x, y)) > 0;
  return ink;
}

TEST(LedIcon, DrawsInLedColourOnATransparentIcon) {
  TLedIcon led;
  led.LedColor = Qt::red;
  ASSERT_TRUE(led.AddValue(-12.5));
  const QImage icon = led.Picture(0);
  ASSERT_EQ(icon.size(), QSize(16, 16));
  EXPECT_EQ(qAlpha(icon.pixel(15, 0)), 0);         // untouched corner stays transparent
  // Work coordinates shrink by 16/24: row 12 lands on icon row 8, and the point's columns 16 to 17
  // land on columns 10 to 11.
  EXPECT_GT(InkIn(icon, QRect(0, 7, 3, 2)), 0);    // minus sign, around work row 12
  EXPECT_GT(InkIn(icon, QRect(3, 3, 3, 11)), 0);   // first digit
  EXPECT_GT(InkIn(icon, QRect(10, 12, 2, 2)), 0);  // decimal point, work (16..17, 19..20)
  // Scaling may leave thin edge pixels, so red need only be above zero, but no other colour may
  // appear.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (const QRgb pixel = icon.pixel(x, y); qAlpha(pixel) > 0) {
        EXPECT_GT(qRed(pixel), 0);
        EXPECT_EQ(qGreen(pixel), 0);
        EXPECT_EQ(qBlue(pixel), 0);
      }

  TLedIcon zero;
  ASSERT_TRUE(zero.AddValue(0));
  // The single 0 starts at work column 11, about icon column 7, so the columns to its left stay
  // empty.
  EXPECT_EQ(InkIn(zero.Picture(0), QRect(0, 0, 7, 16)), 0);   // no sign, no first digit
  EXPECT_EQ(InkIn(zero.Picture(0), QRect(11, 12, 5, 4)), 0);  // no point, no last digit
}

}  // namespace
}  // namespace fw
