#include "log/KeyOrder.h"

#include <array>

namespace fw {
namespace keyorder {

void SortLowRanks(std::vector<LowRank>& ranks, std::vector<LowRank>& scratch, int bits) {
  constexpr size_t kFew = 32;
  if (ranks.size() <= kFew) {
    for (size_t i = 1; i < ranks.size(); ++i) {
      const LowRank low = ranks[i];
      size_t j = i;
      for (; j > 0 && low.rank < ranks[j - 1].rank; --j)
        ranks[j] = ranks[j - 1];
      ranks[j] = low;
    }
    return;
  }
  // Least significant digit first, a byte at a time, skipping bytes that all ranks share.
  scratch.resize(ranks.size());
  for (int shift = 0; shift < bits; shift += 8) {
    std::array<size_t, 256> next{};
    for (const LowRank& low : ranks)
      ++next[(low.rank >> shift) & 255];
    if (std::find(next.begin(), next.end(), ranks.size()) != next.end()) continue;
    size_t sum = 0;
    for (size_t& count : next)
      sum += std::exchange(count, sum);
    for (const LowRank& low : ranks)
      scratch[next[(low.rank >> shift) & 255]++] = low;
    ranks.swap(scratch);
  }
}

int DistinctValues::Enter(ItemValue value, size_t index) {
  const size_t mask = slots_.size() - 1;
  size_t at = Home(value);
  for (; slots_[at].number != 0; at = (at + 1) & mask)
    if (slots_[at].Holds(value)) return static_cast<int>(slots_[at].number) - 1;
  if (values_.size() == kMost) {
    overflowed_ = true;
    return -1;
  }
  values_.push_back(value);
  firstItems_.push_back(static_cast<uint32_t>(index));
  slots_[at] = {value.word, value.tag, static_cast<uint32_t>(values_.size())};
  if (2 * values_.size() >= slots_.size()) Grow();
  return static_cast<int>(values_.size()) - 1;
}

void DistinctValues::Grow() {
  slots_.assign(2 * slots_.size(), Slot{});
  --shift_;
  const size_t mask = slots_.size() - 1;
  for (uint32_t number = 0; number < values_.size(); ++number) {
    size_t at = Home(values_[number]);
    while (slots_[at].number != 0)
      at = (at + 1) & mask;
    slots_[at] = {values_[number].word, values_[number].tag, number + 1};
  }
}

std::optional<DistinctRanks> RankDistinct(const std::vector<std::vector<uint64_t>>& keysOfShares) {
  std::vector<uint64_t> all;
  for (const std::vector<uint64_t>& keys : keysOfShares)
    all.insert(all.end(), keys.begin(), keys.end());
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  if (all.size() > DistinctValues::kMost) return std::nullopt;
  DistinctRanks ranks{{}, all.size()};
  for (const std::vector<uint64_t>& keys : keysOfShares) {
    std::vector<uint16_t>& rankOf = ranks.ofShare.emplace_back();
    for (uint64_t key : keys)
      rankOf.push_back(static_cast<uint16_t>(std::lower_bound(all.begin(), all.end(), key) - all.begin()));
  }
  return ranks;
}

}  // namespace keyorder

void SortByKeys(ListOrder& order, const LargeVector<uint64_t>& keys, bool ascending) {
  using namespace keyorder;
  const size_t n = order.Count();
  if (n < 2) return;
  const int shares = SharesFor(n);
  const auto directed = [&](size_t i) { return ascending ? keys[i] : ~keys[i]; };
  const std::optional<KeySpan> span = SpanOfKeys(n, shares, nullptr, directed, [](size_t, uint64_t) {});
  if (span->differing != 0)
    OrderByRanks(order, StoredKeyRanks{keys, !ascending, *span}, span->Bits(), shares);
}

}  // namespace fw
