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
