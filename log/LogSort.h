#pragma once
// Orderings of the loaded items. The items stay in file order and a sort puts their places in a new order
// (a permutation of 4-byte indexes); every kind is turned into one 64-bit key per item, computed from the
// loaded items, so a sort never goes back to the file per comparison; a list already in order is
// recognised and left alone.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "log/KeyOrder.h"
#include "log/LogItems.h"
#include "log/WorkProgress.h"

namespace fw {

inline constexpr int kSortNewestFirst = 0;  // kind 1, descending whatever the direction flag says
inline constexpr int kSortDateTime = 1;     // values less than a millisecond apart are equal
inline constexpr int kSortDate = 2;         // the whole day
inline constexpr int kSortTime = 3;         // the time of day, to the millisecond
inline constexpr int kSortSerial = 4;
inline constexpr int kSortName = 5;  // by the 8-bit characters, a to z folded to upper case
inline constexpr int kSortFamily = 6;
inline constexpr int kSortCustom = 7;

// An unsigned key that orders as the double does (NaNs gather at both ends, -0 and +0 are one). Negative
// values count down from the middle, so a key keeps the trailing zero bits of its value.
uint64_t OrderedKey(double value);

// The key of kinds 1 to 6 of each item, by its index in file order.
class BuiltInSortKey {
 public:
  BuiltInSortKey(int kind, const LogItemList& items);
  uint64_t operator()(size_t index) const;
  // Known for the time of day and the sensor's kinds; the date and time need a look at every item.
  std::optional<KeySpan> Span() const;

 private:
  int kind_;
  const LogEntries& entries_;
  std::vector<uint64_t> perSensor_;  // serial, name and family: the sensor's place among all sensors
};

// Keys computed from each item with its data words, by index in file order, read in one pass front to
// back (a pass per core, each over its own stretch of the file: `key` is called from several threads at
// once). Stopped by `work`, the keys are incomplete.
LargeVector<uint64_t> ItemSortKeys(const FileHandle& file, const LogItemList& items,
                                   const std::function<double(const TLogItem&)>& key,
                                   WorkProgress* work = nullptr);

// Kinds 0 to 6, and kind 7 by `customKey` (left as it is without one), which gets the items with what it
// `reads`: without their data words it costs no read. Stopped by `work` while it computes the custom keys,
// the order stays as it was; false then.
bool SortLogItems(LogItemList& items, const FileHandle& file, int kind, bool ascending,
                  const std::function<double(const TLogItem&)>& customKey, WorkProgress* work = nullptr,
                  SortKeyReads reads = SortKeyReads::Record);

// A merge sort for comparisons from outside: whatever `less` answers, the list stays a permutation.
void MergeSort(LogItemList& items, const std::function<bool(const LogItemEntry&, const LogItemEntry&)>& less);

}  // namespace fw
