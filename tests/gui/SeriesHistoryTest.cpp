#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "app/SeriesHistory.h"

namespace fw {
namespace {

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

SeriesHistory Filled(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(-40, 60);
  SeriesHistory history;
  for (size_t i = 0; i < count; ++i)
    history.Append(random() % 17 == 0 ? kGap : value(random), static_cast<double>(i));
  return history;
}

ValueExtent BruteRange(const SeriesHistory& history, size_t first, size_t last) {
  ValueExtent extent;
  for (size_t i = first; i < std::min(last, history.Count()); ++i)
    extent.Add(history.Value(i));
  return extent;
}

TEST(SeriesHistory, KeepsEveryPointWithItsTime) {
  SeriesHistory history;
  history.Append(21.5, 45000.25);
  history.Append(kGap, 45000.5);
  ASSERT_EQ(history.Count(), 2u);
  EXPECT_EQ(history.Value(0), 21.5);
  EXPECT_TRUE(std::isnan(history.Value(1)));
  EXPECT_EQ(history.Time(1), 45000.5);
  EXPECT_EQ(history.All().low, 21.5);
  EXPECT_EQ(history.All().high, 21.5);
  history.Clear();
  EXPECT_EQ(history.Count(), 0u);
  EXPECT_TRUE(history.All().Empty());
}

TEST(SeriesHistory, RangeOfAnyStretchMatchesEveryPoint) {
  const SeriesHistory history = Filled(300000, 7);  // three summary levels and a partial fourth
  std::mt19937 random(11);
  for (int i = 0; i < 400; ++i) {
    const size_t a = random() % 300001, b = random() % 300001;
    const size_t first = std::min(a, b), last = std::max(a, b);
    const ValueExtent got = history.Range(first, last), want = BruteRange(history, first, last);
    ASSERT_EQ(got.low, want.low) << first << ".." << last;
    ASSERT_EQ(got.high, want.high) << first << ".." << last;
  }
  EXPECT_EQ(history.Range(0, history.Count()).low, history.All().low);
  EXPECT_TRUE(history.Range(5, 5).Empty());
}

TEST(SeriesHistory, ReducesToThePointsThemselvesWhenFew) {
  SeriesHistory history;
  for (double v : {1.0, kGap, 3.0, 4.0})
    history.Append(v, 0);
  std::vector<ChartSample> out;
  history.Reduce(1, 10, 100, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].position, 1);
  EXPECT_TRUE(std::isnan(out[0].value));  // a gap stays a gap
  EXPECT_EQ(out[2].value, 4.0);
}

TEST(SeriesHistory, ReducesManyPointsToEachColumnsLowAndHigh) {
  const SeriesHistory history = Filled(1000000, 3);
  std::vector<ChartSample> out;
  history.Reduce(0, history.Count(), 1000, out);
  ASSERT_GE(out.size(), 1000u);
  ASSERT_LE(out.size(), 2 * 1000u * 9 / 8);
  // Every column's pair is the true low and high of the points it covers.
  const double width = out[2].position - out[0].position;
  ValueExtent drawn;
  for (size_t i = 0; i + 1 < out.size(); i += 2) {
    const auto start = static_cast<size_t>(out[i].position - (width - 1) / 2);
    const ValueExtent want = BruteRange(history, start, start + static_cast<size_t>(width));
    ASSERT_EQ(std::min(out[i].value, out[i + 1].value), want.low) << start;
    ASSERT_EQ(std::max(out[i].value, out[i + 1].value), want.high) << start;
    drawn.Add(out[i].value);
    drawn.Add(out[i + 1].value);
  }
  EXPECT_EQ(drawn.low, history.All().low);
  EXPECT_EQ(drawn.high, history.All().high);
}

TEST(SeriesHistory, ColumnWithoutValuesIsAGap) {
  SeriesHistory history;
  for (int i = 0; i < 4096; ++i)
    history.Append(i >= 1024 && i < 2048 ? kGap : 1.0, 0);
  std::vector<ChartSample> out;
  history.Reduce(0, 4096, 4, out);
  const auto gaps =
      std::count_if(out.begin(), out.end(), [](const ChartSample& s) { return std::isnan(s.value); });
  EXPECT_EQ(gaps, 1);
}

TEST(SeriesHistory, TakesAboutSixteenBytesAPoint) {
  const SeriesHistory history = Filled(1 << 20, 5);
  const double perPoint = static_cast<double>(history.MemoryBytes()) / static_cast<double>(history.Count());
  EXPECT_GE(perPoint, 16.0);
  EXPECT_LT(perPoint, 16.5);
}

}  // namespace
}  // namespace fw
