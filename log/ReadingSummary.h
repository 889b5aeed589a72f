#pragma once
// The highest, lowest and summed valid temperatures (degrees Celsius) of a set of readings; error values
// (-1000 or less) do not count.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "net/TmexConst.h"

namespace fw {

struct ReadingSummary {
  double Highest = -std::numeric_limits<double>::infinity();
  double Lowest = std::numeric_limits<double>::infinity();
  double Sum = 0;
  int64_t Valid = 0;

  void Add(double celsius) {
    if (celsius <= -kReadingOffset) return;
    Highest = std::max(Highest, celsius);
    Lowest = std::min(Lowest, celsius);
    Sum += celsius;
    ++Valid;
  }
  void Merge(const ReadingSummary& later) {
    Highest = std::max(Highest, later.Highest);
    Lowest = std::min(Lowest, later.Lowest);
    Sum += later.Sum;
    Valid += later.Valid;
  }
};

}  // namespace fw
