#pragma once
// Puts a list in the order of one key per item. The items stay where they are: the result is a permutation
// of 4-byte file indexes, in which items with equal keys keep the order they had in the list.
// 1. One pass over the items in file order computes the keys, each once. A key's rank orders as the key:
//    it counts from the least key and leaves out the low bits that all keys share. When the keys know their
//    span, the pass stores the ranks alone, in as few bytes as they need. Otherwise the pass numbers the
//    distinct keys it meets and stores 16-bit numbers, which become ranks once all distinct keys are known
//    (a temperature is a 16-bit word, an alarm state one of three); only where more than 65536 keys differ,
//    it stores the keys and finds their span on the way. Keys that are the same wherever some value of the
//    items is (a key made of the reading alone) are numbered by that value instead, and asked only once
//    for each. What follows in list order reads these, never the items again.
// 2. A list in order already stays; one in strict reverse turns round.
// 3. The file indexes are scattered into the permutation by the top 16 bits of their ranks, each core
//    taking one share of the list and writing after the shares before it, so that equal ranks keep their
//    order; wider ranks are then sorted by their other bits within the bucket of each top digit.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "log/ListOrder.h"
#include "log/WorkPieces.h"
#include "log/WorkProgress.h"

namespace fw {

// The range of a set of keys, and the low bits in which all of them agree.
struct KeySpan {
  uint64_t least = ~uint64_t{0}, most = 0;
  uint64_t differing = 0;  // every bit in which two keys may differ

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
  // A key as a count from the least, without the low bits that all keys share: it orders as the key does.
  uint64_t Rank(uint64_t key) const { return (key - least) >> Shift(); }
  int Bits() const { return static_cast<int>(std::bit_width(Rank(most))); }
};

// A value of an item that decides its key: a word, with a tag where one word does not hold it all.
struct ItemValue {
  uint64_t word;
  uint32_t tag = 0;
};

// Keys as the order asks for them: `keys(index)` gives the unsigned key of the item of a file index, called
// from several threads at once, and `keys.Span()` the span when it is known without looking at every key.
// Stopped by `work` while the keys are computed, the order stays as it was; false then.
template <class Keys>
bool OrderByKeys(ListOrder& order, const Keys& keys, WorkProgress* work = nullptr);

// The same for keys that are equal wherever the items' values are (`valueAt(index)` gives an ItemValue),
// each asked of one item per distinct value: nullopt, and the order as it was, when too many values differ.
template <class ValueAt, class KeyAt>
std::optional<bool> OrderByKeysOfValues(ListOrder& order, const ValueAt& valueAt, const KeyAt& keyAt,
                                        WorkProgress* work = nullptr);

// The same with the keys at hand (keys[i] for file index i), ascending or descending.
void SortByKeys(ListOrder& order, const LargeVector<uint64_t>& keys, bool ascending);

namespace keyorder {

// Fewer items than this are not worth a second thread.
inline constexpr size_t kShareSize = size_t{1} << 16;
inline constexpr int kTopBits = 16;
// How far ahead a rank met in random order is asked for.
inline constexpr size_t kAhead = 16;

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

// The pass over the keys in file order: calls visit(share, index) for each item until it answers false,
// the first share reporting to `work` and the others looking whether it stopped. False once stopped.
template <class Visit>
bool PassOverKeys(size_t count, int shares, WorkProgress* work, Visit&& visit) {
  RunShares(count, shares, [&](int share, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      if (work &&
          (share == 0 ? !work->Step(static_cast<int64_t>(i - begin), static_cast<int64_t>(end - begin))
                      : (i & 4095) == 0 && work->Stopped()))
        return;
      if (!visit(share, i)) return;
    }
  });
  return !(work && work->Stopped());
}

// The low bits of a rank beside its file index, for the sort within a bucket.
struct LowRank {
  uint64_t rank;
  uint32_t index;
};

// Sorts by the `bits` low bits of the ranks, equal ranks keeping their order; `scratch` is reused.
void SortLowRanks(std::vector<LowRank>& ranks, std::vector<LowRank>& scratch, int bits);

// The distinct values that one share of a pass meets, numbered as they come, with the item each was first
// met at. Each share writes its own with every item: a cache line apiece keeps the threads from stalling
// each other on one line.
class alignas(64) DistinctValues {
 public:
  static constexpr size_t kMost = size_t{1} << 16;

  // The number of `value`, first met at item `index`, or -1 once more than kMost values differ.
  int NumberOf(ItemValue value, size_t index) {
    // Most values were met before, and one probe finds them.
    const Slot& home = slots_[Home(value)];
    if (home.Holds(value)) return static_cast<int>(home.number) - 1;
    return Enter(value, index);
  }
  bool Overflowed() const { return overflowed_; }
  // The item each value was first met at, by number.
  const std::vector<uint32_t>& FirstItems() const { return firstItems_; }

 private:
  // An open-addressed table at most half full, grown as values come, so that few values take few cache
  // lines.
  static constexpr int kFirstBits = 8;
  // The value's word and tag side by side with the number: 16 bytes.
  struct Slot {
    uint64_t word = 0;
    uint32_t tag = 0;
    uint32_t number = 0;  // the value's number + 1, 0 where no value is

    bool Holds(ItemValue value) const { return number != 0 && word == value.word && tag == value.tag; }
  };
  size_t Home(ItemValue value) const {
    return ((value.word ^ uint64_t{value.tag} << 40) * 0x9E3779B97F4A7C15u) >> shift_;
  }
  int Enter(ItemValue value, size_t index);
  void Grow();

  std::vector<Slot> slots_ = std::vector<Slot>(size_t{1} << kFirstBits);
  int shift_ = 64 - kFirstBits;
  std::vector<ItemValue> values_;  // by number
  std::vector<uint32_t> firstItems_;
  bool overflowed_ = false;
};

// Where the keys of each share's distinct values stand among those of all shares: ofShare[share][number]
// is the rank of the key of the value numbered so, `count` how many keys differ in all; nullopt when more
// than DistinctValues::kMost.
struct DistinctRanks {
  std::vector<std::vector<uint16_t>> ofShare;
  size_t count = 0;
};
std::optional<DistinctRanks> RankDistinct(const std::vector<std::vector<uint64_t>>& keysOfShares);

// Ranks stored as narrow as their span allows.
template <class Rank>
struct NarrowRanks {
  const LargeVector<Rank>& ranks;

  uint64_t operator()(size_t index) const { return ranks[index]; }
  void Prefetch(size_t index) const { __builtin_prefetch(&ranks[index]); }
};

// Ranks made from stored keys as they are asked for: complemented first for a descending order.
struct StoredKeyRanks {
  const LargeVector<uint64_t>& keys;
  bool complement;
  KeySpan span;

  uint64_t operator()(size_t index) const { return span.Rank(complement ? ~keys[index] : keys[index]); }
  void Prefetch(size_t index) const { __builtin_prefetch(&keys[index]); }
};

template <class Ranks>
uint64_t RankAt(const ListOrder& order, const Ranks& ranks, size_t place, size_t end) {
  if (order.IsPermuted() && place + kAhead < end) ranks.Prefetch(order[place + kAhead]);
  return ranks(order[place]);
}

// Step 3's sort within the buckets that begin at `starts` (one more for the end), by `bits` low bits of
// the ranks: lowAt(place) for each place of the permutation.
template <class LowAt>
void SortWithinBuckets(ItemPlaces& places, LowAt lowAt, int bits, const std::vector<size_t>& starts,
                       int shares) {
  const size_t buckets = starts.size() - 1;
  // Each share takes whole buckets, about as many items as the others.
  std::vector<size_t> firstBucket(static_cast<size_t>(shares) + 1, buckets);
  for (int s = 0; s < shares; ++s)
    firstBucket[static_cast<size_t>(s)] = static_cast<size_t>(
        std::lower_bound(starts.begin(), starts.end() - 1,
                         places.size() * static_cast<size_t>(s) / static_cast<size_t>(shares)) -
        starts.begin());
  RunPieces(shares, [&](int s) {
    std::vector<LowRank> lows, scratch;
    for (size_t d = firstBucket[static_cast<size_t>(s)]; d < firstBucket[static_cast<size_t>(s) + 1]; ++d) {
      const size_t begin = starts[d], next = starts[d + 1];
      // Many equal keys make large buckets that are in order already.
      size_t p = begin + 1;
      while (p < next && lowAt(p - 1) <= lowAt(p))
        ++p;
      if (p >= next) continue;
      lows.resize(next - begin);
      for (p = begin; p < next; ++p)
        lows[p - begin] = {lowAt(p), places[p]};
      SortLowRanks(lows, scratch, bits);
      for (p = begin; p < next; ++p)
        places[p] = lows[p - begin].index;
    }
  });
}

// Steps 2 and 3 for ranks of `bits` bits.
template <class Ranks>
void OrderByRanks(ListOrder& order, const Ranks& ranks, int bits, int shares) {
  const size_t n = order.Count();
  // A list in order, or in strict reverse (turning equal ranks round would lose their order): the pass
  // looks no further once the ranks have both risen and fallen.
  bool rising = true, falling = true;
  for (size_t p = 1; p < n && (rising || falling); ++p) {
    const uint64_t before = ranks(order[p - 1]), rank = ranks(order[p]);
    rising = rising && before <= rank;
    falling = falling && before > rank;
  }
  if (rising) return;
  if (falling) {
    order.Reverse();
    return;
  }

  const int low = std::max(bits - kTopBits, 0);
  const uint64_t lowMask = (uint64_t{1} << low) - 1;
  const size_t buckets = size_t{1} << (bits - low);
  // Each share counts its items of every digit; then each count becomes where the share's next item of
  // that digit goes, after those of the shares before it.
  std::vector<std::vector<size_t>> next(static_cast<size_t>(shares), std::vector<size_t>(buckets));
  RunShares(n, shares, [&](int s, size_t begin, size_t end) {
    std::vector<size_t>& counts = next[static_cast<size_t>(s)];
    for (size_t p = begin; p < end; ++p)
      ++counts[RankAt(order, ranks, p, end) >> low];
  });
  std::vector<size_t> starts(buckets + 1, n);
  size_t sum = 0;
  for (size_t d = 0; d < buckets; ++d) {
    starts[d] = sum;
    for (std::vector<size_t>& counts : next)
      sum += std::exchange(counts[d], sum);
  }
  ItemPlaces places = order.TakeSpare();
  places.resize(n);
  // Up to 16 low bits go along with their file indexes, so that the sort within the buckets reads them in
  // order instead of looking each one up again.
  LargeVector<uint16_t> lows(low > 0 && low <= 16 ? n : 0);
  RunShares(n, shares, [&](int s, size_t begin, size_t end) {
    std::vector<size_t>& at = next[static_cast<size_t>(s)];
    for (size_t p = begin; p < end; ++p) {
      const uint64_t rank = RankAt(order, ranks, p, end);
      const size_t to = at[rank >> low]++;
      places[to] = static_cast<uint32_t>(order[p]);
      if (!lows.empty()) lows[to] = static_cast<uint16_t>(rank & lowMask);
    }
  });
  if (!lows.empty())
    SortWithinBuckets(
        places, [&](size_t p) { return uint64_t{lows[p]}; }, low, starts, shares);
  else if (low > 0)
    SortWithinBuckets(
        places,
        [&](size_t p) {
          if (p + kAhead < n) ranks.Prefetch(places[p + kAhead]);
          return ranks(places[p]) & lowMask;
        },
        low, starts, shares);
  order.Permute(std::move(places));
}

// The span of all keys, from a pass that shows each key to `see(index, key)`; nullopt once stopped.
template <class Keys, class See>
std::optional<KeySpan> SpanOfKeys(size_t count, int shares, WorkProgress* work, const Keys& keys, See&& see) {
  std::vector<KeySpan> spans(static_cast<size_t>(shares));
  const uint64_t reference = keys(0);
  if (!PassOverKeys(count, shares, work, [&](int share, size_t i) {
        const uint64_t key = keys(i);
        see(i, key);
        spans[static_cast<size_t>(share)].Add(key, reference);
        return true;
      }))
    return std::nullopt;
  KeySpan span;
  for (const KeySpan& part : spans)
    span.Merge(part);
  return span;
}

// Step 1 for a known span: ranks of type Rank.
template <class Rank, class Keys>
bool OrderByNarrowRanks(ListOrder& order, const Keys& keys, const KeySpan& span, int shares,
                        WorkProgress* work) {
  LargeVector<Rank> ranks(order.Count());
  if (!PassOverKeys(order.Count(), shares, work, [&](int, size_t i) {
        ranks[i] = static_cast<Rank>(span.Rank(keys(i)));
        return true;
      }))
    return false;
  OrderByRanks(order, NarrowRanks<Rank>{ranks}, span.Bits(), shares);
  return true;
}

// Step 1 through the distinct values of the items, items of one value having one key: `valueAt(index)`
// gives an item's ItemValue, `keyAt(index)` its key, asked only of the first item met of each value.
// nullopt when more than DistinctValues::kMost values or keys differ, else whether the pass ran to the end
// (false once stopped).
template <class ValueAt, class KeyAt>
std::optional<bool> OrderByDistinctValues(ListOrder& order, const ValueAt& valueAt, const KeyAt& keyAt,
                                          int shares, WorkProgress* work) {
  const size_t n = order.Count();
  std::vector<DistinctValues> distinct(static_cast<size_t>(shares));
  LargeVector<uint16_t> numbers(n);
  if (!PassOverKeys(n, shares, work, [&](int share, size_t i) {
        const int number = distinct[static_cast<size_t>(share)].NumberOf(valueAt(i), i);
        numbers[i] = static_cast<uint16_t>(number);
        return number >= 0;
      }))
    return false;
  std::vector<std::vector<uint64_t>> keys(distinct.size());
  for (size_t share = 0; share < distinct.size(); ++share) {
    if (distinct[share].Overflowed()) return std::nullopt;
    for (uint32_t first : distinct[share].FirstItems())
      keys[share].push_back(keyAt(first));
  }
  const std::optional<DistinctRanks> ranks = RankDistinct(keys);
  if (!ranks) return std::nullopt;
  if (ranks->count < 2) return true;  // all keys equal: the list is in order
  RunShares(n, shares, [&](int share, size_t begin, size_t end) {
    const std::vector<uint16_t>& rankOf = ranks->ofShare[static_cast<size_t>(share)];
    for (size_t i = begin; i < end; ++i)
      numbers[i] = rankOf[numbers[i]];
  });
  OrderByRanks(order, NarrowRanks<uint16_t>{numbers}, static_cast<int>(std::bit_width(ranks->count - 1)),
               shares);
  return true;
}

}  // namespace keyorder

template <class Keys>
bool OrderByKeys(ListOrder& order, const Keys& keys, WorkProgress* work) {
  using namespace keyorder;
  const size_t n = order.Count();
  if (n < 2) return true;
  const int shares = SharesFor(n);
  if (const std::optional<KeySpan> span = keys.Span()) {
    if (span->differing == 0) return true;  // all keys equal: the list is in order
    const int bits = span->Bits();
    if (bits <= 8) return OrderByNarrowRanks<uint8_t>(order, keys, *span, shares, work);
    if (bits <= 16) return OrderByNarrowRanks<uint16_t>(order, keys, *span, shares, work);
    if (bits <= 32) return OrderByNarrowRanks<uint32_t>(order, keys, *span, shares, work);
    return OrderByNarrowRanks<uint64_t>(order, keys, *span, shares, work);
  }
  const auto keyAsValue = [&](size_t index) { return ItemValue{keys(index)}; };
  if (const std::optional<bool> ended = OrderByDistinctValues(order, keyAsValue, keys, shares, work))
    return *ended;
  // Too many distinct keys: they are computed again and kept whole, their span found on the way.
  LargeVector<uint64_t> stored(n);
  const std::optional<KeySpan> span =
      SpanOfKeys(n, shares, work, keys, [&](size_t i, uint64_t key) { stored[i] = key; });
  if (!span) return false;
  if (span->differing != 0) OrderByRanks(order, StoredKeyRanks{stored, false, *span}, span->Bits(), shares);
  return true;
}

template <class ValueAt, class KeyAt>
std::optional<bool> OrderByKeysOfValues(ListOrder& order, const ValueAt& valueAt, const KeyAt& keyAt,
                                        WorkProgress* work) {
  if (order.Count() < 2) return true;
  return keyorder::OrderByDistinctValues(order, valueAt, keyAt, keyorder::SharesFor(order.Count()), work);
}

}  // namespace fw
