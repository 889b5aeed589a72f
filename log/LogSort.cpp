#include "log/LogSort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <numeric>
#include <string_view>
#include <tuple>

#include "log/KeyOrder.h"
#include "log/LogPeriod.h"
#include "log/SequentialReader.h"
#include "log/WorkPieces.h"

namespace fw {
namespace {

constexpr double kMsecPerDay = 86400000.0;
// Fewer entries than this are not worth a second thread.
constexpr size_t kParallelRange = size_t{1} << 16;

void ReverseEntries(LogEntries& entries) {
  const size_t n = entries.size();
  ForEachRange(n / 2, kParallelRange, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i)
      std::swap(entries[i], entries[n - 1 - i]);
  });
}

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

// The range of a set of keys, and the low bits in which all of them agree.
struct KeySpan {
  uint64_t least = ~uint64_t{0}, most = 0, differing = 0;
  int Shift() const { return differing ? std::countr_zero(differing) : 0; }
  int Bits() const { return static_cast<int>(std::bit_width((most - least) >> Shift())); }
};

KeySpan SpanOf(const LargeVector<uint64_t>& keys) {
  KeySpan span;
  for (uint64_t k : keys) {
    span.least = std::min(span.least, k);
    span.most = std::max(span.most, k);
    span.differing |= k ^ keys.front();
  }
  return span;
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

// An item's fields from its entry, leaving its correction and data words as they are.
void FillWithoutWords(TLogItem& item, const LogItemList& items, const LogItemEntry& e) {
  item.Sensor = &items.Sensors().Record(e.Sensor);
  item.Position = e.Position;
  item.DataCount = e.DataCount;
  item.DateTime = e.DateTime;
  item.AlarmState = e.AlarmState;
  item.Celsius = e.Celsius;
}

struct Monotony {
  bool rising = true, falling = true;
};

template <class Field>
Monotony MonotonyOf(const LogEntries& entries, Field field) {
  Monotony m;
  for (size_t i = 1; i < entries.size() && (m.rising || m.falling); ++i) {
    const auto a = entries[i - 1].*field, b = entries[i].*field;
    m.rising = m.rising && a <= b;
    m.falling = m.falling && a >= b;
  }
  return m;
}

LargeVector<uint64_t> PositionKeys(const LogEntries& entries) {
  LargeVector<uint64_t> keys(entries.size());
  std::transform(entries.begin(), entries.end(), keys.begin(),
                 [](const LogItemEntry& e) { return static_cast<uint64_t>(e.Position); });
  return keys;
}

// Logs are written in time order: one pass recognises that (or its reverse) before any key is stored.
// Rounding to the millisecond or the day keeps an order, so the stored values themselves are compared.
template <class Field>
bool PutInOrder(LogEntries& entries, bool ascending, Field field) {
  const Monotony m = MonotonyOf(entries, field);
  if (ascending ? m.rising : m.falling) return true;
  if (ascending ? m.falling : m.rising) ReverseEntries(entries);
  return m.rising || m.falling;
}

}  // namespace

uint64_t OrderedKey(double value) {
  constexpr uint64_t kSign = uint64_t{1} << 63;
  const uint64_t bits = std::bit_cast<uint64_t>(value), magnitude = bits & ~kSign;
  return bits & kSign ? kSign - magnitude : kSign + magnitude;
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
  ForEachRange(entries.size(), kParallelRange, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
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
  });
  return keys;
}

LargeVector<uint64_t> ItemSortKeys(const FileHandle& file, LogItemList& items,
                                   const std::function<double(const TLogItem&)>& key, WorkProgress* work,
                                   bool readsWords) {
  auto& entries = items.Entries();
  const size_t n = entries.size();
  if (!readsWords) {
    LargeVector<uint64_t> keys(n);
    ForEachRange(n, kParallelRange, [&](size_t begin, size_t end) {
      TLogItem item;
      for (size_t i = begin; i < end; ++i) {
        if (work && (begin == 0 ? !work->Step(static_cast<int64_t>(i), static_cast<int64_t>(end))
                                : (i & 4095) == 0 && work->Stopped()))
          break;
        FillWithoutWords(item, items, entries[i]);
        keys[i] = OrderedKey(key(item));
      }
    });
    return keys;
  }
  // The entry to visit at each step of a pass in file order: newest-first lists (as a log opens) are read
  // from the back, others through their indexes sorted by position.
  const Monotony m = MonotonyOf(entries, &LogItemEntry::Position);
  LargeVector<uint64_t> byPosition;
  const int indexBits = static_cast<int>(std::bit_width(n));
  if (!m.rising && !m.falling) {
    const auto last = std::max_element(entries.begin(), entries.end(),
                                       [](const auto& a, const auto& b) { return a.Position < b.Position; });
    const int positionBits = static_cast<int>(std::bit_width(static_cast<uint64_t>(last->Position)));
    if (positionBits + indexBits > 64) {
      SortByKeys(entries, PositionKeys(entries), true);
    } else {
      byPosition.resize(n);
      for (size_t i = 0; i < n; ++i)
        byPosition[i] = static_cast<uint64_t>(entries[i].Position) << indexBits | i;
      LargeVector<uint64_t> scratch(n);
      if (RadixSortRun(byPosition.data(), scratch.data(), n, indexBits, positionBits, std::identity()) !=
          byPosition.data())
        byPosition.swap(scratch);
    }
  }
  const uint64_t indexMask = (uint64_t{1} << indexBits) - 1;
  auto entryAt = [&](size_t step) {
    if (!byPosition.empty()) return static_cast<size_t>(byPosition[step] & indexMask);
    return m.falling && !m.rising ? n - 1 - step : step;
  };
  LargeVector<uint64_t> keys(n);
  ForEachRange(n, kParallelRange, [&](size_t begin, size_t end) {
    SequentialReader reader(file);
    TLogItem item;
    for (size_t step = begin; step < end; ++step) {
      if (work && (begin == 0 ? !work->Step(static_cast<int64_t>(step), static_cast<int64_t>(end))
                              : (step & 4095) == 0 && work->Stopped()))
        break;
      const size_t i = entryAt(step);
      // In file order the entries and their keys are met in a random order: ask for them a little ahead.
      constexpr size_t kAhead = 16;
      if (!byPosition.empty() && step + kAhead < end) {
        const size_t ahead = entryAt(step + kAhead);
        __builtin_prefetch(&entries[ahead]);
        __builtin_prefetch(&keys[ahead], 1);
      }
      const LogItemEntry& e = entries[i];
      FillWithoutWords(item, items, e);
      item.Data.resize(static_cast<size_t>(e.DataCount));
      const size_t bytes = item.Data.size() * sizeof(int16_t);
      size_t available = 0;
      // The record from its head: the correction, then the words.
      const uint8_t* head = reader.At(e.Position - kLogRecordHead, kLogRecordHead + bytes, available);
      // A file cut short since the open holds less than the head: what is missing reads as 0.
      item.Correction = available >= kLogRecordHead ? LogCorrection(head) : 0;
      const uint8_t* words = head + kLogRecordHead;
      available = available > kLogRecordHead ? available - kLogRecordHead : 0;
      auto* out = reinterpret_cast<uint8_t*>(item.Data.data());
      std::copy_n(words, available, out);
      std::fill(out + available, out + bytes, uint8_t{0});  // words past the end of the file
      keys[i] = OrderedKey(key(item));
    }
  });
  return keys;
}

void SortByKeys(LogEntries& entries, LargeVector<uint64_t> keys, bool ascending) {
  if (!ascending)
    for (uint64_t& k : keys)
      k = ~k;
  if (std::is_sorted(keys.begin(), keys.end())) return;
  if (std::is_sorted(keys.rbegin(), keys.rend())) {
    ReverseEntries(entries);
    return;
  }
  // Keys that differ in few bits (times of day, sensor ranks, readings in sixteenths of a degree) are
  // sorted as one word with the index below them: half the bytes to move in every pass.
  const KeySpan span = SpanOf(keys);
  const int indexBits = static_cast<int>(std::bit_width(keys.size() - 1));
  if (span.Bits() + indexBits <= 64) {
    for (size_t i = 0; i < keys.size(); ++i)
      keys[i] = (keys[i] - span.least) >> span.Shift() << indexBits | i;
    const uint64_t indexMask = (uint64_t{1} << indexBits) - 1;
    OrderEntries(
        entries, keys, indexBits, span.Bits(), [](uint64_t k) { return k; }, std::less<>(),
        [&](uint64_t k) { return static_cast<size_t>(k & indexMask); });
    return;
  }
  LargeVector<KeyedIndex> order(keys.size());
  for (size_t i = 0; i < keys.size(); ++i)
    order[i] = {keys[i], static_cast<uint32_t>(i)};
  keys = {};
  OrderEntries(
      entries, order, 0, 64, [](const KeyedIndex& k) { return k.key; },
      [](const KeyedIndex& x, const KeyedIndex& y) {
        return std::tie(x.key, x.index) < std::tie(y.key, y.index);
      },
      [](const KeyedIndex& k) { return size_t{k.index}; });
}

bool SortLogItems(LogItemList& items, const FileHandle& file, int kind, bool ascending,
                  const std::function<double(const TLogItem&)>& customKey, WorkProgress* work,
                  bool keyReadsWords) {
  if (kind == kSortNewestFirst) ascending = false;
  if (kind <= kSortDate) {
    if (PutInOrder(items.Entries(), ascending, &LogItemEntry::DateTime)) return true;
    // There file order is time order: equal times keep it, and the list returns to exactly what it was.
    if (items.Chronological()) {
      SortByKeys(items.Entries(), PositionKeys(items.Entries()), ascending);
      return true;
    }
  }
  if (kind != kSortCustom) {
    SortByKeys(items.Entries(), BuiltInSortKeys(kind, items), ascending);
  } else if (customKey) {
    LargeVector<uint64_t> keys = ItemSortKeys(file, items, customKey, work, keyReadsWords);
    if (work && work->Stopped()) return false;
    SortByKeys(items.Entries(), std::move(keys), ascending);
  }
  return true;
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
