#pragma once
// Every point of one chart series from Start to Stop, 16 bytes each, with low/high summaries of blocks
// of points kept as points arrive. Any stretch of the series reduces to one low and one high value per
// screen column without visiting its points, so the chart draws a million points as fast as a hundred.
// Plain C++: the chart (LiveChart) hands the reduced points to QCustomPlot.

#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "base/DateTime.h"

namespace fw {

struct ValueExtent {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();

  bool Empty() const { return low > high; }
  void Add(double value) {  // a gap (NaN) adds nothing
    if (value < low) low = value;
    if (value > high) high = value;
  }
  void Add(const ValueExtent& other) {
    if (other.low < low) low = other.low;
    if (other.high > high) high = other.high;
  }
};

// A point to draw: its position on the time axis and its value (NaN: a gap).
struct ChartSample {
  double position;
  double value;
};

class SeriesHistory {
 public:
  static constexpr size_t kBlock =
      64;  // points per first-level summary; each level groups kBlock of the one below

  void Append(double value, TDateTime time);  // NaN: a gap (a reading without value)
  void Clear();

  size_t Count() const { return count_; }
  double Value(size_t index) const { return At(index).value; }
  TDateTime Time(size_t index) const { return At(index).time; }
  // Low and high over positions [first, last).
  ValueExtent Range(size_t first, size_t last) const;
  const ValueExtent& All() const { return all_; }

  // Replaces `out` with what draws positions [first, last) on `columns` screen columns: the points
  // themselves while there are at most two per column (returns false), otherwise each column's low and
  // high (returns true).
  bool Reduce(size_t first, size_t last, size_t columns, std::vector<ChartSample>& out) const;

  size_t MemoryBytes() const;

 private:
  struct Point {
    double value;
    TDateTime time;
  };
  static constexpr size_t kChunk = size_t{1} << 16;  // points per allocation: growing never copies

  const Point& At(size_t index) const { return chunks_[index / kChunk][index % kChunk]; }

  std::vector<std::unique_ptr<Point[]>> chunks_;
  size_t count_ = 0;
  // levels_[k][j]: the extent of points [j * kBlock^(k+1), (j + 1) * kBlock^(k+1)).
  std::vector<std::vector<ValueExtent>> levels_;
  ValueExtent all_;
};

}  // namespace fw
