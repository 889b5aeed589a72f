#pragma once
// The records a scan kept, in file order. Each takes one 28-byte entry; its sensor (name, ROM, serial text)
// lives once in a table shared by all the items of that sensor, and its data words stay in the file until
// asked for. The list shows them in the order of its ListOrder.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "log/FileHandle.h"
#include "log/LargeBlocks.h"
#include "log/ListOrder.h"
#include "log/LogFilter.h"
#include "log/ReadingSummary.h"
#include "log/WorkProgress.h"
#include "net/TmexConst.h"

namespace fw {

class ReadWindow;

// 28 bytes, packed on 4-byte bounds: a gigabyte log holds ten million of them, and every byte less is
// 10 MB less to touch on the open and to keep while the log is shown. A file offset takes 48 bits (files
// up to 128 TiB), a sensor index 30 (a table of a billion sensors would not fit in memory anyway).
struct [[gnu::packed, gnu::aligned(4)]] LogItemEntry {
  int64_t Position : 48;   // file offset of the data words
  int64_t DataCount : 16;  // a scan accepts at most kLogMaxDataCount
  double DateTime;
  double Celsius;        // ReadingTemperature of the words with the record's correction, as the scan found it
  uint32_t Sensor : 30;  // index into the sensor table
  int32_t AlarmState : 2;  // of the data words, as the scan found them: 1 above TH, -1 below TL, else 0
};
static_assert(sizeof(LogItemEntry) == 28);
using LogEntries = LargeVector<LogItemEntry>;

// One item as callers see it. The sensor record is shared and its Correction stays 0: the item's own
// Correction goes with Data into every temperature. What the scan found of the words comes with the item.
struct TLogItem {
  const TSensorInfo* Sensor = nullptr;
  int64_t Position = 0;
  double Correction = 0;
  int32_t DataCount = 0;
  double DateTime = 0;
  std::vector<int16_t> Data;  // read from the file on every access, with Correction
  int AlarmState = 0;         // ReadingAlarmState of Data
  double Celsius = 0;         // ReadingTemperature of Data with Correction
};

// What a sort key made of an item looks at: the sort gives it no more, and asks it no more often, than that
// needs.
enum class SortKeyReads {
  Record,   // the data words and the correction too: read from the file
  Entry,    // what the scan kept (time, position, sensor, temperature, alarm state): no read
  Reading,  // the temperature and the alarm state alone: asked once for each distinct reading
};

// The distinct sensors (ROM words and name) met by a scan.
class LogSensorTable {
 public:
  LogSensorTable() = default;
  LogSensorTable(const LogSensorTable& other);
  LogSensorTable& operator=(const LogSensorTable& other);
  LogSensorTable(LogSensorTable&&) = default;
  LogSensorTable& operator=(LogSensorTable&&) = default;

  uint32_t IndexOf(const uint8_t* fixed);
  // Takes over the sensors of a table filled from a later part of the file; the result maps each of its
  // indexes to one of this table.
  std::vector<uint32_t> Absorb(LogSensorTable&& later);
  size_t Count() const { return sensors_.size(); }
  const TSensorInfo& Record(uint32_t index) const { return *sensors_[index].record; }
  // The name as stored (Windows-1251), for orderings by the 8-bit characters.
  std::string_view RawName(uint32_t index) const;
  void Clear();
  size_t MemoryBytes() const;

 private:
  struct Sensor {
    std::string identity;  // SensorIdentity of the first record
    std::unique_ptr<TSensorInfo> record;
  };
  uint32_t Add(Sensor sensor);
  struct Hash : std::hash<std::string_view> {
    using is_transparent = void;
  };
  std::vector<Sensor> sensors_;
  std::unordered_map<std::string, uint32_t, Hash, std::equal_to<>> byIdentity_;
  uint32_t last_ = 0;
};

// Whether a run of times, in file order, never goes back (NaN counts as going back).
struct TimeOrder {
  bool empty = true, rising = true;
  double first = 0, last = 0;

  void Add(double time) {
    if (empty) first = time;
    rising = rising && (empty || time >= last) && time == time;
    last = time;
    empty = false;
  }
  void Append(const TimeOrder& later) {
    if (later.empty) return;
    Add(later.first);
    rising = rising && later.rising;
    last = later.last;
  }
};

class LogItemList {
 public:
  // Scans the file and appends the records `test` accepts, in file order. Without a test the file is cut
  // into `pieces` scanned side by side. When `work` is told to stop, the list is left empty.
  void Load(const FileHandle& file, const LogRecordTest& test, int pieces, WorkProgress* work = nullptr);
  void Load(const FileHandle& file, const LogRecordTest& test, WorkProgress* work = nullptr) {
    Load(file, test, PiecesFor(file), work);
  }
  // As many pieces as there are cores, for a file large enough to gain from them.
  static int PiecesFor(const FileHandle& file);
  void Clear();

  int Count() const { return static_cast<int>(entries_.size()); }
  // In file order.
  const LogEntries& Entries() const { return entries_; }
  // The file index of the item at each place of the list.
  ListOrder& Order() { return order_; }
  const ListOrder& Order() const { return order_; }
  const LogSensorTable& Sensors() const { return sensors_; }
  // Whether the items were read in time order, as the station writes them (a clock set back breaks it).
  bool Chronological() const { return timeOrder_.rising; }
  // How the times run in file order.
  const TimeOrder& Times() const { return timeOrder_; }
  // The temperatures of the items, taken in the same pass that found them.
  const ReadingSummary& Readings() const { return readings_; }
  // The item at a place of the list with its data words read from the file; nullopt outside 0..Count-1.
  // Through `window` when given, for items visited one after another.
  std::optional<TLogItem> Item(const FileHandle& file, int index, ReadWindow* window = nullptr) const;
  TLogItem MakeItem(const FileHandle& file, const LogItemEntry& entry, ReadWindow* window = nullptr) const;
  // Memory held by the entries, the order and the sensor table.
  size_t MemoryBytes() const;

 private:
  // Appends the records from the pieces; where the scan is to go on in turn, when they did not reach the end.
  std::optional<int64_t> LoadInPieces(const FileHandle& file, int pieces, WorkProgress* work);

  LogEntries entries_;
  ListOrder order_;
  LogSensorTable sensors_;
  TimeOrder timeOrder_;
  ReadingSummary readings_;
};

// Reads an item's data words; words beyond the end of the file keep their value.
void ReadItemData(const FileHandle& file, int64_t position, std::vector<int16_t>& data);

}  // namespace fw
