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

std::optional<uint16_t> DistinctKeys::Enter(uint64_t key) {
  constexpr int kSlotBits = 17;  // twice as many slots as keys: probes stay short
  if (slots_.empty()) slots_.resize(size_t{1} << kSlotBits);
  const size_t mask = slots_.size() - 1;
  for (size_t slot = (key * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits);; slot = (slot + 1) & mask) {
    const uint32_t entered = slots_[slot];
    if (entered == 0) {
      if (keys_.size() == kMost) return std::nullopt;
      keys_.push_back(key);
      slots_[slot] = static_cast<uint32_t>(keys_.size());
      lastNumber_ = static_cast<uint16_t>(keys_.size() - 1);
      break;
    }
    if (keys_[entered - 1] == key) {
      lastNumber_ = static_cast<uint16_t>(entered - 1);
      break;
    }
  }
  last_ = key;
  return lastNumber_;
}

std::optional<DistinctRanks> RankDistinct(const std::vector<DistinctKeys>& shares) {
  std::vector<uint64_t> all;
  for (const DistinctKeys& share : shares)
    all.insert(all.end(), share.Keys().begin(), share.Keys().end());
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  if (all.size() > DistinctKeys::kMost) return std::nullopt;
  DistinctRanks ranks{{}, all.size()};
  for (const DistinctKeys& share : shares) {
    std::vector<uint16_t>& rankOf = ranks.ofShare.emplace_back();
    for (uint64_t key : share.Keys())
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
