#pragma once
// Puts a list in the order of one key per item. The items stay where they are: the result is a permutation
// of 4-byte file indexes, in which items with equal keys keep the order they had in the list. The keys are
// computed where they are needed instead of being stored, as fresh memory costs more than a key:
// 1. a pass over the items finds the bits in which their keys differ;
// 2. a pass in list order notes each place's top digit (16 of those bits at most) and counts the digits,
//    and on the way finds a list in order already (which stays) or in reverse (which turns round);
// 3. a pass scatters the file indexes by their digits into the permutation;
// 4. keys wider than the digit are sorted by their other bits within the bucket of each digit.
// Each pass gives each core one share of the items.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "log/ListOrder.h"
#include "log/WorkPieces.h"
#include "log/WorkProgress.h"

namespace fw {

// Keys as the order asks for them, by file index: `keys(index)` gives an unsigned key and is called from
// several threads at once; `keys.Prefetch(index)` asks for its memory ahead of a key met in random order.
// Stopped by `work` (while the keys are computed), the order stays as it was; false then.
template <class Keys>
bool OrderByKeys(ListOrder& order, const Keys& keys, WorkProgress* work = nullptr);

namespace keyorder {

// Fewer items than this are not worth a second thread.
inline constexpr size_t kShareSize = size_t{1} << 16;
inline constexpr int kTopBits = 16;
// How far ahead an item met in random order is asked for.
inline constexpr size_t kAhead = 16;

// The range of a set of keys, and the low bits in which all of them agree.
struct KeySpan {
  uint64_t least = ~uint64_t{0}, most = 0, differing = 0;

  void Add(uint64_t key, uint64_t reference) {
    least = std::min(least, key);
    most = std::max(most, key);
    differing |= key ^ reference;
  }
  void Merge(const KeySpan& other) {
    least = std::min(least, other.least);
    most = std::max(most, other.most);
    differing |= other.differing;
  }
  int Shift() const { return differing ? std::countr_zero(differing) : 0; }
  // A key as a count from the least one, without the low bits that all keys share.
  uint64_t Rank(uint64_t key) const { return (key - least) >> Shift(); }
  int Bits() const { return static_cast<int>(std::bit_width(Rank(most))); }
};

inline int SharesFor(size_t count) {
  return static_cast<int>(std::clamp<size_t>(count / kShareSize, 1, static_cast<size_t>(AvailableCores())));
}

// Runs work(share, begin, end) for `shares` contiguous shares of `count` items at once.
template <class Work>
void RunShares(size_t count, int shares, Work&& work) {
  RunPieces(shares, [&](int share) {
    const auto at = [&](int s) { return count * static_cast<size_t>(s) / static_cast<size_t>(shares); };
    work(share, at(share), at(share + 1));
  });
}

// Whether a pass goes on at the `done`th of `total` steps: the first share reports, the others look.
inline bool GoOn(WorkProgress* work, int share, size_t done, size_t total) {
  if (!work) return true;
  if (share == 0) return work->Step(static_cast<int64_t>(done), static_cast<int64_t>(total));
  return (done & 4095) != 0 || !work->Stopped();
}

// The bits of a key below the digit, beside its file index.
struct LowKey {
  uint64_t key;
  uint32_t index;
};

// Sorts by `bits` low bits of the keys, equal keys keeping their order; `scratch` is reused.
void SortLowKeys(std::vector<LowKey>& keys, std::vector<LowKey>& scratch, int bits);

// Step 4 on the permutation whose buckets begin at `starts` (one more for the end).
template <class Keys>
void SortWithinBuckets(ItemPlaces& places, const Keys& keys, const KeySpan& span, int low,
                       const std::vector<size_t>& starts, int shares) {
  const uint64_t mask = (uint64_t{1} << low) - 1;
  const size_t buckets = starts.size() - 1;
  // Each share takes whole buckets, about as many items as the others.
  std::vector<size_t> firstBucket(static_cast<size_t>(shares) + 1, buckets);
  for (int s = 0; s < shares; ++s)
    firstBucket[static_cast<size_t>(s)] = static_cast<size_t>(
        std::lower_bound(starts.begin(), starts.end() - 1,
                         places.size() * static_cast<size_t>(s) / static_cast<size_t>(shares)) -
        starts.begin());
  RunPieces(shares, [&](int s) {
    std::vector<LowKey> keyed, scratch;
    const size_t from = firstBucket[static_cast<size_t>(s)], to = firstBucket[static_cast<size_t>(s) + 1];
    const size_t end = starts[to];
    for (size_t d = from; d < to; ++d) {
      const size_t begin = starts[d], next = starts[d + 1];
      if (next - begin < 2) continue;
      keyed.resize(next - begin);
      for (size_t p = begin; p < next; ++p) {
        if (p + kAhead < end) keys.Prefetch(places[p + kAhead]);
        keyed[p - begin] = {span.Rank(keys(places[p])) & mask, places[p]};
      }
      SortLowKeys(keyed, scratch, low);
      for (size_t p = begin; p < next; ++p)
        places[p] = keyed[p - begin].index;
    }
  });
}

// Steps 2 to 4, with digits of type Digit.
template <class Digit, class Keys>
void Distribute(ListOrder& order, const Keys& keys, const KeySpan& span, int shares, WorkProgress* work) {
  const size_t n = order.Count();
  const int low = std::max(span.Bits() - kTopBits, 0);
  const size_t buckets = static_cast<size_t>(span.Rank(span.most) >> low) + 1;
  const bool random = order.IsPermuted();

  struct alignas(64) Share {
    std::vector<size_t> counts;  // of each digit; then where the share's next item of that digit goes
    uint64_t first = 0, last = 0;
    bool rising = true, falling = true;
  };
  std::vector<Share> parts(static_cast<size_t>(shares));
  LargeVector<Digit> digits(n);
  RunShares(n, shares, [&](int s, size_t begin, size_t end) {
    Share& part = parts[static_cast<size_t>(s)];
    part.counts.assign(buckets, 0);
    uint64_t last = 0;
    bool rising = true, falling = true;
    for (size_t p = begin; p < end; ++p) {
      if (!GoOn(work, s, end - begin + p - begin, 2 * (end - begin))) return;
      if (random && p + kAhead < end) keys.Prefetch(order[p + kAhead]);
      const uint64_t key = keys(order[p]);
      if (p == begin) part.first = last = key;
      rising = rising && last <= key;
      falling = falling && last >= key;
      last = key;
      const auto digit = static_cast<Digit>(span.Rank(key) >> low);
      digits[p] = digit;
      ++part.counts[digit];
    }
    part.last = last;
    part.rising = rising;
    part.falling = falling;
  });
  if (work && work->Stopped()) return;
  bool rising = true, falling = true;
  for (size_t s = 0; s < parts.size(); ++s) {
    rising = rising && parts[s].rising && (s == 0 || parts[s - 1].last <= parts[s].first);
    falling = falling && parts[s].falling && (s == 0 || parts[s - 1].last >= parts[s].first);
  }
  if (rising) return;
  if (falling) {
    order.Reverse();
    return;
  }

  // Each share's items of a digit go after those of the shares before it.
  std::vector<size_t> starts(buckets + 1, n);
  size_t sum = 0;
  for (size_t d = 0; d < buckets; ++d) {
    starts[d] = sum;
    for (Share& part : parts)
      sum += std::exchange(part.counts[d], sum);
  }
  ItemPlaces places = order.TakeSpare();
  places.resize(n);
  RunShares(n, shares, [&](int s, size_t begin, size_t end) {
    std::vector<size_t>& next = parts[static_cast<size_t>(s)].counts;
    for (size_t p = begin; p < end; ++p)
      places[next[digits[p]]++] = static_cast<uint32_t>(order[p]);
  });
  digits = {};
  if (low > 0) SortWithinBuckets(places, keys, span, low, starts, shares);
  order.Permute(std::move(places));
}

}  // namespace keyorder

template <class Keys>
bool OrderByKeys(ListOrder& order, const Keys& keys, WorkProgress* work) {
  using namespace keyorder;
  const size_t n = order.Count();
  if (n < 2) return true;
  const int shares = SharesFor(n);
  const uint64_t reference = keys(0);
  std::vector<KeySpan> spans(static_cast<size_t>(shares));
  RunShares(n, shares, [&](int s, size_t begin, size_t end) {
    KeySpan span;
    for (size_t i = begin; i < end; ++i) {
      if (!GoOn(work, s, i - begin, 2 * (end - begin))) return;
      span.Add(keys(i), reference);
    }
    spans[static_cast<size_t>(s)] = span;
  });
  if (work && work->Stopped()) return false;
  KeySpan span;
  for (const KeySpan& part : spans)
    span.Merge(part);
  if (span.differing == 0) return true;  // all keys equal: the list is in order
  if ((span.Rank(span.most) >> std::max(span.Bits() - kTopBits, 0)) < 256)
    Distribute<uint8_t>(order, keys, span, shares, work);
  else
    Distribute<uint16_t>(order, keys, span, shares, work);
  return !(work && work->Stopped());
}

}  // namespace fw
