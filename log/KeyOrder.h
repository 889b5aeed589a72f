#pragma once
// Puts log entries in the order of one key per entry. The keyed indexes are cut in two halves, each sorted
// on its own core least significant digit first; the halves are then merged straight into the entries they
// index, each core writing one half of the result. A small list stays on the caller's thread.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "log/LargeBlocks.h"
#include "log/LogItems.h"
#include "log/WorkPieces.h"

namespace fw {

// Sorts `count` items by `bits` key bits from bit `low` up, moving them between `items` and `scratch` and
// skipping digits that every key shares; returns the one of the two that holds the result.
template <class Item, class KeyOf>
Item* RadixSortRun(Item* items, Item* scratch, size_t count, int low, int bits, KeyOf keyOf) {
  constexpr int kMaxDigit = 11;
  const int passes = (bits + kMaxDigit - 1) / kMaxDigit;
  if (passes == 0) return items;
  const int digit = (bits + passes - 1) / passes;
  const uint64_t mask = (uint64_t{1} << digit) - 1;
  std::vector<std::vector<size_t>> counts(static_cast<size_t>(passes), std::vector<size_t>(mask + 1));
  for (size_t i = 0; i < count; ++i)
    for (int p = 0; p < passes; ++p)
      ++counts[static_cast<size_t>(p)][(keyOf(items[i]) >> (low + p * digit)) & mask];
  for (int p = 0; p < passes; ++p) {
    auto& start = counts[static_cast<size_t>(p)];
    if (std::find(start.begin(), start.end(), count) != start.end()) continue;
    size_t sum = 0;
    for (size_t& c : start)
      sum += std::exchange(c, sum);
    for (size_t i = 0; i < count; ++i)
      scratch[start[(keyOf(items[i]) >> (low + p * digit)) & mask]++] = items[i];
    std::swap(items, scratch);
  }
  return items;
}

// How many of the first `k` items of the merge of a and b come from a (a first where they are equal).
template <class Item, class Less>
size_t MergeSplit(const Item* a, size_t na, const Item* b, size_t nb, size_t k, Less less) {
  size_t lo = k > nb ? k - nb : 0, hi = std::min(k, na);
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (less(b[k - mid - 1], a[mid]))
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// `items` holds one keyed index per entry; `less` orders two items, `indexOf` names an item's entry.
template <class Item, class KeyOf, class Less, class IndexOf>
void OrderEntries(LogEntries& entries, LargeVector<Item>& items, int low, int bits, KeyOf keyOf, Less less,
                  IndexOf indexOf) {
  constexpr size_t kSmallest = size_t{1} << 17;
  const size_t n = items.size();
  const int halves = n >= kSmallest && AvailableCores() > 1 ? 2 : 1;
  const size_t half = halves == 2 ? n / 2 : n;
  LargeVector<Item> scratch(n);
  const Item* runs[2] = {};
  RunPieces(halves, [&](int h) {
    const size_t begin = h ? half : 0, end = h ? n : half;
    runs[h] = RadixSortRun(items.data() + begin, scratch.data() + begin, end - begin, low, bits, keyOf);
  });
  const Item *a = runs[0], *b = runs[1];
  const size_t na = half, nb = n - half;
  LogEntries sorted(n);
  RunPieces(halves, [&](int h) {
    const size_t out = h ? half : 0, end = h ? n : half;
    size_t i = MergeSplit(a, na, b, nb, out, less), j = out - i;
    // The entries are read in a random order: asking for those of both runs a little ahead keeps many
    // reads from memory under way at once instead of one.
    constexpr size_t kAhead = 16;
    for (size_t k = out; k < end; ++k) {
      if (i + kAhead < na) __builtin_prefetch(&entries[indexOf(a[i + kAhead])]);
      if (j + kAhead < nb) __builtin_prefetch(&entries[indexOf(b[j + kAhead])]);
      sorted[k] = entries[indexOf(j == nb || (i < na && !less(b[j], a[i])) ? a[i++] : b[j++])];
    }
  });
  entries.swap(sorted);
}

}  // namespace fw
