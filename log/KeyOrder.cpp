#include "log/KeyOrder.h"

#include <array>

namespace fw::keyorder {

void SortLowKeys(std::vector<LowKey>& keys, std::vector<LowKey>& scratch, int bits) {
  const auto less = [](const LowKey& a, const LowKey& b) { return a.key < b.key; };
  if (std::is_sorted(keys.begin(), keys.end(), less)) return;
  constexpr size_t kFew = 32;
  if (keys.size() <= kFew) {
    for (size_t i = 1; i < keys.size(); ++i) {
      const LowKey key = keys[i];
      size_t j = i;
      for (; j > 0 && key.key < keys[j - 1].key; --j)
        keys[j] = keys[j - 1];
      keys[j] = key;
    }
    return;
  }
  // Least significant digit first, a byte at a time, skipping bytes that all keys share.
  scratch.resize(keys.size());
  for (int shift = 0; shift < bits; shift += 8) {
    std::array<size_t, 256> next{};
    for (const LowKey& key : keys)
      ++next[(key.key >> shift) & 255];
    if (std::find(next.begin(), next.end(), keys.size()) != next.end()) continue;
    size_t sum = 0;
    for (size_t& count : next)
      sum += std::exchange(count, sum);
    for (const LowKey& key : keys)
      scratch[next[(key.key >> shift) & 255]++] = key;
    keys.swap(scratch);
  }
}

}  // namespace fw::keyorder
