#include "log/LogSort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numeric>
#include <string_view>

#include "log/LogPeriod.h"
#include "log/SequentialReader.h"

namespace fw {
namespace {

constexpr double kMsecPerDay = 86400000.0;

// Ordinal comparison after folding a..z to upper case; other bytes, Cyrillic included, by their code.
bool FoldedLess(std::string_view a, std::string_view b) {
  auto fold = [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? u - 32u : unsigned{u};
  };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [&](char x, char y) { return fold(x) < fold(y); });
}

// Each sensor's place among all sensors by a text, equal texts sharing a place.
template <class Text>
std::vector<uint64_t> SensorRanks(const LogSensorTable& sensors, Text text) {
  std::vector<uint32_t> order(sensors.Count());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return FoldedLess(text(a), text(b)); });
  std::vector<uint64_t> rank(sensors.Count());
  for (size_t i = 1; i < order.size(); ++i)
    rank[order[i]] = rank[order[i - 1]] + (FoldedLess(text(order[i - 1]), text(order[i])) ? 1 : 0);
  return rank;
}

struct KeyedIndex {
  uint64_t key;
  uint32_t index;
};

// Least significant digit first, skipping digits that every key shares.
void RadixSort(LargeVector<KeyedIndex>& items) {
  constexpr int kBits = 11, kBuckets = 1 << kBits, kPasses = (64 + kBits - 1) / kBits;
  std::vector<std::array<size_t, kBuckets>> counts(kPasses);
  for (const KeyedIndex& item : items)
    for (int p = 0; p < kPasses; ++p)
      ++counts[p][(item.key >> (p * kBits)) & (kBuckets - 1)];
  LargeVector<KeyedIndex> scratch(items.size());
  for (int p = 0; p < kPasses; ++p) {
    auto& count = counts[p];
    if (std::find(count.begin(), count.end(), items.size()) != count.end()) continue;
    size_t sum = 0;
    for (size_t& c : count)
      sum += std::exchange(c, sum);
    for (const KeyedIndex& item : items)
      scratch[count[(item.key >> (p * kBits)) & (kBuckets - 1)]++] = item;
    items.swap(scratch);
  }
}

}  // namespace

namespace {

// Kinds 0 to 2: the time to the millisecond, or the whole day.
uint64_t TimeKey(int kind, double when) {
  return OrderedKey(kind == kSortDate ? std::trunc(when) : std::round(when * kMsecPerDay));
}

// The time of day to the millisecond as a 28-bit count, ordered as OrderedKey would order the rounded
// double: the radix sort then needs three passes instead of four.
uint64_t TimeOfDayKey(double when) {
  constexpr uint64_t kDay = 86400000, kAboveAll = uint64_t{1} << 28;
  const double msec = std::round(DayFraction(when) * kMsecPerDay);  // within -kDay..kDay, or NaN
  if (std::isnan(msec)) return std::signbit(msec) ? 0 : kAboveAll;
  return static_cast<uint64_t>(static_cast<int64_t>(msec) + static_cast<int64_t>(kDay) + 1);
}

// Logs are written in time order: one pass recognises that (or its reverse) before any key is stored.
// Rounding to the millisecond or the day keeps an order, so the stored values themselves are compared.
template <class Field>
bool PutInOrder(LogEntries& entries, bool ascending, Field field) {
  bool rising = true, falling = true;
  for (size_t i = 1; i < entries.size() && (rising || falling); ++i) {
    const auto a = entries[i - 1].*field, b = entries[i].*field;
    rising = rising && a <= b;
    falling = falling && a >= b;
  }
  if (ascending ? rising : falling) return true;
  if (ascending ? falling : rising) std::reverse(entries.begin(), entries.end());
  return rising || falling;
}

}  // namespace

uint64_t OrderedKey(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value + 0.0);  // -0 becomes +0
  return bits >> 63 ? ~bits : bits | (uint64_t{1} << 63);
}

LargeVector<uint64_t> BuiltInSortKeys(int kind, const LogItemList& items) {
  const auto& entries = items.Entries();
  const LogSensorTable& sensors = items.Sensors();
  std::vector<uint64_t> perSensor;
  if (kind == kSortSerial)
    perSensor =
        SensorRanks(sensors, [&](uint32_t s) { return std::string_view(sensors.Record(s).SerialText); });
  if (kind == kSortName) perSensor = SensorRanks(sensors, [&](uint32_t s) { return sensors.RawName(s); });
  if (kind == kSortFamily)
    for (uint32_t s = 0; s < sensors.Count(); ++s)
      perSensor.push_back(static_cast<uint64_t>(Family(sensors.Record(s))));
  LargeVector<uint64_t> keys(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const double when = entries[i].DateTime;
    switch (kind) {
      case kSortTime:
        keys[i] = TimeOfDayKey(when);
        break;
      case kSortSerial:
      case kSortName:
      case kSortFamily:
        keys[i] = perSensor[entries[i].Sensor];
        break;
      default:
        keys[i] = TimeKey(kind, when);
    }
  }
  return keys;
}

LargeVector<uint64_t> ItemSortKeys(const FileHandle& file, LogItemList& items,
                                   const std::function<double(const TLogItem&)>& key) {
  auto& entries = items.Entries();
  if (!PutInOrder(entries, true, &LogItemEntry::Position)) {
    LargeVector<uint64_t> positions(entries.size());
    std::transform(entries.begin(), entries.end(), positions.begin(),
                   [](const LogItemEntry& e) { return static_cast<uint64_t>(e.Position); });
    SortByKeys(entries, std::move(positions), true);
  }
  SequentialReader reader(file);
  LargeVector<uint64_t> keys(entries.size());
  TLogItem item;
  for (size_t i = 0; i < entries.size(); ++i) {
    const LogItemEntry& e = entries[i];
    item.Sensor = &items.Sensors().Record(e.Sensor);
    item.Position = e.Position;
    item.Correction = e.Correction;
    item.DataCount = e.DataCount;
    item.DateTime = e.DateTime;
    item.Data.assign(static_cast<size_t>(e.DataCount), 0);
    size_t available = 0;
    const uint8_t* words = reader.At(e.Position, item.Data.size() * sizeof(int16_t), available);
    std::copy_n(words, available, reinterpret_cast<uint8_t*>(item.Data.data()));
    keys[i] = OrderedKey(key(item));
  }
  return keys;
}

void SortByKeys(LogEntries& entries, LargeVector<uint64_t> keys, bool ascending) {
  if (!ascending)
    for (uint64_t& k : keys)
      k = ~k;
  if (std::is_sorted(keys.begin(), keys.end())) return;
  if (std::is_sorted(keys.rbegin(), keys.rend())) {
    std::reverse(entries.begin(), entries.end());
    return;
  }
  LargeVector<KeyedIndex> order(keys.size());
  for (size_t i = 0; i < keys.size(); ++i)
    order[i] = {keys[i], static_cast<uint32_t>(i)};
  keys = {};
  RadixSort(order);
  LogEntries sorted(entries.size());
  for (size_t i = 0; i < order.size(); ++i)
    sorted[i] = entries[order[i].index];
  entries.swap(sorted);
}

void SortLogItems(LogItemList& items, const FileHandle& file, int kind, bool ascending,
                  const std::function<double(const TLogItem&)>& customKey) {
  if (kind == kSortNewestFirst) ascending = false;
  if (kind <= kSortDate && PutInOrder(items.Entries(), ascending, &LogItemEntry::DateTime)) return;
  if (kind != kSortCustom)
    SortByKeys(items.Entries(), BuiltInSortKeys(kind, items), ascending);
  else if (customKey)
    SortByKeys(items.Entries(), ItemSortKeys(file, items, customKey), ascending);
}

void MergeSort(LogEntries& entries,
               const std::function<bool(const LogItemEntry&, const LogItemEntry&)>& less) {
  LogEntries scratch(entries.size());
  for (size_t width = 1; width < entries.size(); width *= 2) {
    for (size_t left = 0; left < entries.size(); left += 2 * width) {
      const size_t mid = std::min(left + width, entries.size()),
                   right = std::min(left + 2 * width, entries.size());
      size_t a = left, b = mid, out = left;
      while (a < mid && b < right)
        scratch[out++] = less(entries[b], entries[a]) ? entries[b++] : entries[a++];
      while (a < mid)
        scratch[out++] = entries[a++];
      while (b < right)
        scratch[out++] = entries[b++];
    }
    entries.swap(scratch);
  }
}

}  // namespace fw
