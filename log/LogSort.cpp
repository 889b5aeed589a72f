#include "log/LogSort.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <optional>
#include <string_view>

#include "log/KeyOrder.h"
#include "log/LogPeriod.h"
#include "log/SequentialReader.h"
#include "log/WorkPieces.h"

namespace fw {
namespace {

constexpr double kMsecPerDay = 86400000.0;
// Fewer items than this are not worth a second thread.
constexpr size_t kParallelRange = size_t{1} << 16;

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

// Kinds 0 to 2: the time to the millisecond, or the whole day.
uint64_t TimeKey(int kind, double when) {
  return OrderedKey(kind == kSortDate ? std::trunc(when) : std::round(when * kMsecPerDay));
}

// The time of day to the millisecond as a 28-bit count, ordered as OrderedKey would order the rounded
// double.
constexpr uint64_t kAboveAllTimes = uint64_t{1} << 28;
uint64_t TimeOfDayKey(double when) {
  constexpr uint64_t kDay = 86400000, kAboveAll = kAboveAllTimes;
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

// Keys for a direction: a descending order is the ascending order of the complements.
template <class Keys>
struct Directed {
  const Keys& keys;
  bool ascending;

  uint64_t operator()(size_t index) const {
    const uint64_t key = keys(index);
    return ascending ? key : ~key;
  }
  std::optional<KeySpan> Span() const {
    const std::optional<KeySpan> span = keys.Span();
    if (!span || ascending) return span;
    return KeySpan{~span->most, ~span->least, span->differing};
  }
};

template <class Keys>
bool OrderDirected(ListOrder& order, const Keys& keys, bool ascending, WorkProgress* work = nullptr) {
  return OrderByKeys(order, Directed<Keys>{keys, ascending}, work);
}

// A custom key made of an item without its data words.
struct KeyWithoutWords {
  const LogItemList& items;
  const std::function<double(const TLogItem&)>& key;

  uint64_t operator()(size_t index) const {
    TLogItem item;
    FillWithoutWords(item, items, items.Entries()[index]);
    return OrderedKey(key(item));
  }
  std::optional<KeySpan> Span() const { return std::nullopt; }
};

struct Monotony {
  bool rising = true, falling = true;
};

// How the times run in list order. In file order, or in its reverse, the scan has seen that already when
// the log was written in time order.
Monotony TimeMonotony(const LogItemList& items) {
  const ListOrder& order = items.Order();
  const TimeOrder& times = items.Times();
  if (!order.IsPermuted() && times.rising) {
    const bool constant = times.first == times.last;
    return order.IsFileOrder() ? Monotony{true, constant} : Monotony{constant, true};
  }
  Monotony m;
  const LogEntries& entries = items.Entries();
  for (size_t p = 1; p < order.Count() && (m.rising || m.falling); ++p) {
    const double a = entries[order[p - 1]].DateTime, b = entries[order[p]].DateTime;
    m.rising = m.rising && a <= b;
    m.falling = m.falling && a >= b;
  }
  return m;
}

// Logs are written in time order: the list is then in order, or in reverse, before any key is computed.
// Rounding to the millisecond or the day keeps an order, so the stored values themselves are compared.
bool PutInOrder(LogItemList& items, bool ascending) {
  const Monotony m = TimeMonotony(items);
  if (ascending ? m.rising : m.falling) return true;
  if (ascending ? m.falling : m.rising) items.Order().Reverse();
  return m.rising || m.falling;
}

}  // namespace

uint64_t OrderedKey(double value) {
  constexpr uint64_t kSign = uint64_t{1} << 63;
  const uint64_t bits = std::bit_cast<uint64_t>(value), magnitude = bits & ~kSign;
  return bits & kSign ? kSign - magnitude : kSign + magnitude;
}

BuiltInSortKey::BuiltInSortKey(int kind, const LogItemList& items) : kind_(kind), entries_(items.Entries()) {
  const LogSensorTable& sensors = items.Sensors();
  if (kind == kSortSerial)
    perSensor_ =
        SensorRanks(sensors, [&](uint32_t s) { return std::string_view(sensors.Record(s).SerialText); });
  if (kind == kSortName) perSensor_ = SensorRanks(sensors, [&](uint32_t s) { return sensors.RawName(s); });
  if (kind == kSortFamily)
    for (uint32_t s = 0; s < sensors.Count(); ++s)
      perSensor_.push_back(static_cast<uint64_t>(Family(sensors.Record(s))));
}

std::optional<KeySpan> BuiltInSortKey::Span() const {
  if (kind_ == kSortTime) return KeySpan{0, kAboveAllTimes, 1};
  if (perSensor_.empty()) return std::nullopt;  // the date and time: only a pass over them tells
  KeySpan span;
  for (uint64_t key : perSensor_)
    span.Add(key, perSensor_.front());
  return span;
}

uint64_t BuiltInSortKey::operator()(size_t index) const {
  const LogItemEntry& e = entries_[index];
  switch (kind_) {
    case kSortTime:
      return TimeOfDayKey(e.DateTime);
    case kSortSerial:
    case kSortName:
    case kSortFamily:
      return perSensor_[e.Sensor];
    default:
      return TimeKey(kind_, e.DateTime);
  }
}

LargeVector<uint64_t> ItemSortKeys(const FileHandle& file, const LogItemList& items,
                                   const std::function<double(const TLogItem&)>& key, WorkProgress* work) {
  // The items are in file order: each core reads its stretch of the file front to back.
  const LogEntries& entries = items.Entries();
  LargeVector<uint64_t> keys(entries.size());
  ForEachRange(entries.size(), kParallelRange, [&](size_t begin, size_t end) {
    SequentialReader reader(file);
    TLogItem item;
    for (size_t i = begin; i < end; ++i) {
      if (work && (begin == 0 ? !work->Step(static_cast<int64_t>(i), static_cast<int64_t>(end))
                              : (i & 4095) == 0 && work->Stopped()))
        break;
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

bool SortLogItems(LogItemList& items, const FileHandle& file, int kind, bool ascending,
                  const std::function<double(const TLogItem&)>& customKey, WorkProgress* work,
                  SortKeyReads reads) {
  if (kind == kSortNewestFirst) ascending = false;
  if (kind <= kSortDate) {
    if (PutInOrder(items, ascending)) return true;
    // There file order is time order: equal times keep it, and the list returns to exactly what it was.
    if (items.Chronological()) {
      items.Order().SetFileOrder(!ascending);
      return true;
    }
  }
  if (kind != kSortCustom) return OrderDirected(items.Order(), BuiltInSortKey(kind, items), ascending);
  if (!customKey) return true;
  if (reads == SortKeyReads::Record) {
    const LargeVector<uint64_t> keys = ItemSortKeys(file, items, customKey, work);
    if (work && work->Stopped()) return false;
    SortByKeys(items.Order(), keys, ascending);
    return true;
  }
  const KeyWithoutWords fromEntry{items, customKey};
  if (reads == SortKeyReads::Reading) {
    const LogEntries& entries = items.Entries();
    const auto reading = [&](size_t index) {
      const LogItemEntry& e = entries[index];
      return ItemValue{std::bit_cast<uint64_t>(e.Celsius), static_cast<uint32_t>(e.AlarmState + 1)};
    };
    if (const std::optional<bool> ended = OrderByKeysOfValues(
            items.Order(), reading, Directed<KeyWithoutWords>{fromEntry, ascending}, work))
      return *ended;
  }
  // A key made of more than the reading, or too many distinct readings: a key for every item.
  return OrderDirected(items.Order(), fromEntry, ascending, work);
}

void MergeSort(LogItemList& items,
               const std::function<bool(const LogItemEntry&, const LogItemEntry&)>& less) {
  ListOrder& order = items.Order();
  const LogEntries& entries = items.Entries();
  const size_t n = order.Count();
  ItemPlaces places = order.TakeSpare();
  places.resize(n);
  for (size_t p = 0; p < n; ++p)
    places[p] = static_cast<uint32_t>(order[p]);
  ItemPlaces scratch(n);
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t left = 0; left < n; left += 2 * width) {
      const size_t mid = std::min(left + width, n), right = std::min(left + 2 * width, n);
      size_t a = left, b = mid, out = left;
      while (a < mid && b < right)
        scratch[out++] = less(entries[places[b]], entries[places[a]]) ? places[b++] : places[a++];
      while (a < mid)
        scratch[out++] = places[a++];
      while (b < right)
        scratch[out++] = places[b++];
    }
    places.swap(scratch);
  }
  order.Permute(std::move(places));
}

}  // namespace fw
