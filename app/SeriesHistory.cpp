#include "app/SeriesHistory.h"

#include <algorithm>

namespace fw {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

void SeriesHistory::Append(double value, TDateTime time) {
  if (count_ % kChunk == 0) chunks_.push_back(std::make_unique<Point[]>(kChunk));
  chunks_.back()[count_ % kChunk] = {value, time};

  size_t block = count_;
  for (size_t level = 0;; ++level) {
    block /= kBlock;
    if (level == levels_.size()) {
      // A level begins once the one below has a second block, starting from that level's first block.
      if (level > 0 && levels_[level - 1].size() < 2) break;
      levels_.emplace_back();
      if (level > 0) levels_[level].push_back(levels_[level - 1][0]);
    }
    std::vector<ValueExtent>& summaries = levels_[level];
    if (block == summaries.size()) summaries.emplace_back();
    summaries[block].Add(value);
  }
  all_.Add(value);
  ++count_;
}

void SeriesHistory::Clear() {
  chunks_.clear();
  levels_.clear();
  count_ = 0;
  all_ = {};
}

ValueExtent SeriesHistory::Range(size_t first, size_t last) const {
  last = std::min(last, count_);
  ValueExtent extent;
  size_t index = first;
  while (index < last) {
    // The largest whole summary block that starts here and ends within the range.
    size_t size = 1, level = 0;
    while (level < levels_.size()) {
      const size_t next = size * kBlock;
      if (index % next != 0 || index + next > last) break;
      size = next;
      ++level;
    }
    if (size == 1)
      extent.Add(At(index).value);
    else
      extent.Add(levels_[level - 1][index / size]);
    index += size;
  }
  return extent;
}

bool SeriesHistory::Reduce(size_t first, size_t last, size_t columns, std::vector<ChartSample>& out) const {
  out.clear();
  last = std::min(last, count_);
  if (first >= last) return false;
  columns = std::max<size_t>(columns, 1);
  const size_t span = last - first;
  if (span <= 2 * columns) {
    for (size_t i = first; i < last; ++i)
      out.push_back({static_cast<double>(i), At(i).value});
    return false;
  }
  // Columns of at least eight whole summary blocks (at most an eighth more columns than asked for), on
  // fixed boundaries, so that a column does not change shape when the view moves on by a point.
  size_t block = 1;
  while (block * kBlock * 8 <= span / columns)
    block *= kBlock;
  const size_t width = span / columns / block * block;
  double previous = kNaN;
  for (size_t start = first / width * width; start < last; start += width) {
    const ValueExtent extent = Range(start, start + width);
    const double middle = static_cast<double>(start) + static_cast<double>(width - 1) / 2;
    if (extent.Empty()) {
      out.push_back({middle, kNaN});
      previous = kNaN;
      continue;
    }
    // Continue the line from the side it comes from.
    const bool falling = !std::isnan(previous) && previous > (extent.low + extent.high) / 2;
    out.push_back({middle, falling ? extent.high : extent.low});
    out.push_back({middle, falling ? extent.low : extent.high});
    previous = out.back().value;
  }
  return true;
}

size_t SeriesHistory::MemoryBytes() const {
  size_t bytes = chunks_.size() * kChunk * sizeof(Point) + chunks_.capacity() * sizeof(chunks_[0]);
  for (const auto& summaries : levels_)
    bytes += summaries.capacity() * sizeof(ValueExtent);
  return bytes;
}

}  // namespace fw
