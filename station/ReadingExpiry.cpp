#include "station/ReadingExpiry.h"

#include <algorithm>
#include <cmath>

#include "devices/DS1820.h"

namespace fw {
namespace {

constexpr double kReadAllowance = 0.25;  // seconds a scratchpad read may take on the slowest adapter
constexpr int kShortestExpiry = 30;

}  // namespace

int ExpireAfter(double interval, const TDS1820& sensors) {
  const int count = sensors.Count();
  const double conversions = sensors.TimeConv / 1000.0 * (sensors.SkipFamily ? 1 : count);
  const double cycle = interval + conversions + kReadAllowance * count;
  return std::max(kShortestExpiry, static_cast<int>(std::ceil(3 * cycle)));
}

}  // namespace fw
