#pragma once
// Orderings of the loaded items. Every kind is turned into one 64-bit key per item, read in one pass, so a
// sort never goes back to the file per comparison; keys already in order are recognised and left alone.

#include <cstdint>
#include <functional>
#include <vector>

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

// Keys of kinds 1 to 6 in entry order.
LargeVector<uint64_t> BuiltInSortKeys(int kind, const LogItemList& items);

// Keys computed from each item with its data words, read in one pass front to back (a pass per core, each
// over its own stretch of the file: `key` is called from several threads at once). A key that needs no
// words (`readsWords` false) gets the items without them and costs no read. Stopped by `work`, the keys
// are incomplete.
LargeVector<uint64_t> ItemSortKeys(const FileHandle& file, LogItemList& items,
                                   const std::function<double(const TLogItem&)>& key,
                                   WorkProgress* work = nullptr, bool readsWords = true);

// Puts the entries in the order of their keys (keys[i] belongs to entries[i]); not stable.
void SortByKeys(LogEntries& entries, LargeVector<uint64_t> keys, bool ascending);

// Kinds 0 to 6, and kind 7 by `customKey` (left as it is without one). Stopped by `work` while it reads the
// file, the order stays as it was; false then.
bool SortLogItems(LogItemList& items, const FileHandle& file, int kind, bool ascending,
                  const std::function<double(const TLogItem&)>& customKey, WorkProgress* work = nullptr,
                  bool keyReadsWords = true);

// A merge sort for comparisons from outside: whatever `less` answers, it stays inside the vector.
void MergeSort(LogEntries& entries,
               const std::function<bool(const LogItemEntry&, const LogItemEntry&)>& less);

}  // namespace fw
