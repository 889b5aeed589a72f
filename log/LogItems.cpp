#include "log/LogItems.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <span>

#include "log/LogScan.h"
#include "log/ReadWindow.h"
#include "log/ReadingRules.h"
#include "log/WorkPieces.h"

namespace fw {

LogSensorTable::LogSensorTable(const LogSensorTable& other) {
  *this = other;
}

LogSensorTable& LogSensorTable::operator=(const LogSensorTable& other) {
  if (this == &other) return *this;
  Clear();
  for (const Sensor& s : other.sensors_)
    Add({s.identity, std::make_unique<TSensorInfo>(*s.record)});
  last_ = other.last_;
  return *this;
}

uint32_t LogSensorTable::IndexOf(const uint8_t* fixed) {
  const std::string_view identity = SensorIdentity(fixed);
  // Readings come round the sensors in the same order, so the next one is almost always the one after
  // the last.
  const size_t count = sensors_.size();
  const size_t next = last_ + size_t{1} == count ? 0 : last_ + size_t{1};
  for (size_t guess : {next, size_t{last_}})
    if (guess < count && sensors_[guess].identity == identity) return last_ = static_cast<uint32_t>(guess);
  if (auto it = byIdentity_.find(identity); it != byIdentity_.end()) return last_ = it->second;
  TLogRecord rec = DecodeFixedPart(fixed);
  auto record = std::make_unique<TSensorInfo>(rec.Rom);
  record->Name = rec.Name();
  return last_ = Add({std::string(identity), std::move(record)});
}

uint32_t LogSensorTable::Add(Sensor sensor) {
  const auto index = static_cast<uint32_t>(sensors_.size());
  byIdentity_.emplace(sensor.identity, index);
  sensors_.push_back(std::move(sensor));
  return index;
}

std::vector<uint32_t> LogSensorTable::Absorb(LogSensorTable&& later) {
  std::vector<uint32_t> mapping;
  mapping.reserve(later.sensors_.size());
  for (Sensor& s : later.sensors_) {
    const auto it = byIdentity_.find(s.identity);
    mapping.push_back(it != byIdentity_.end() ? it->second : Add(std::move(s)));
  }
  later.Clear();
  return mapping;
}

std::string_view LogSensorTable::RawName(uint32_t index) const {
  return std::string_view(sensors_[index].identity).substr(2 * kLogRomWords + 1);
}

size_t LogSensorTable::MemoryBytes() const {
  constexpr size_t kMapNode = 64;  // a hash node with its key
  size_t bytes = sensors_.capacity() * sizeof(Sensor);
  for (const Sensor& s : sensors_)
    bytes += sizeof(TSensorInfo) + 2 * s.identity.capacity() + s.record->Name.capacity() + kMapNode;
  return bytes;
}

void LogSensorTable::Clear() {
  sensors_.clear();
  byIdentity_.clear();
  last_ = 0;
}

namespace {

// Records written by the station are 111 bytes long.
constexpr int64_t kStationRecord = kLogRecordHead + 2 * kThermoDataSize;
// A smaller file is scanned on one thread: starting another would cost more than it saves.
constexpr int64_t kPieceBytes = int64_t{16} << 20;
// Records read before the pieces start, so that each piece begins knowing the sensors of a round.
constexpr int kSeedRecords = 1024;
constexpr int64_t kNoBound = std::numeric_limits<int64_t>::max();

// What the scan takes from a record's data words: its temperature for the statistics, its alarm state for
// the entry. Words past the end of the file count as 0, as in an item read later.
struct RecordReading {
  double celsius;
  int16_t alarmState;
};

RecordReading ReadRecord(const uint8_t* fixed, int32_t dataCount, LogWordBytes words) {
  // The readings look at the thermometer's words only, up to the status; a longer record's other words
  // cannot change them.
  std::array<int16_t, kThermoDataSize> data;
  const size_t count = std::min<size_t>(static_cast<size_t>(dataCount), data.size());
  if (words.size >= sizeof data) {
    std::memcpy(data.data(), words.bytes, sizeof data);  // a thermometer's whole record: a fixed-size copy
  } else {
    data.fill(0);
    std::memcpy(data.data(), words.bytes, std::min(words.size, count * sizeof(int16_t)));
  }
  const std::span<const int16_t> read(data.data(), count);
  const int family = fixed[kLogRecRom];
  return {ReadingTemperature(family, read, LogCorrection(fixed)),
          static_cast<int16_t>(ReadingAlarmState(family, read))};
}

LogItemEntry EntryOf(const uint8_t* fixed, int64_t dataPos, int32_t dataCount, RecordReading reading,
                     uint32_t sensor) {
  return {dataPos, dataCount, LogDateTime(fixed), reading.celsius, sensor, reading.alarmState};
}

}  // namespace

int LogItemList::PiecesFor(const FileHandle& file) {
  return static_cast<int>(std::clamp<int64_t>(file.Size() / kPieceBytes, 1, AvailableCores()));
}

void LogItemList::Load(const FileHandle& file, const LogRecordTest& test, int pieces, WorkProgress* work) {
  std::optional<int64_t> rest = kLogHeaderSize;
  if (!test.Sensor && !test.Record && pieces > 1) rest = LoadInPieces(file, pieces, work);
  if (rest) {
    entries_.reserve(entries_.size() +
                     static_cast<size_t>(std::max<int64_t>((file.Size() - *rest) / kStationRecord, 0)));
    enum : int8_t { kUnknown, kRejected, kAccepted };
    std::vector<int8_t> sensorVerdict;
    const int64_t fileSize = file.Size();
    ScanLogRange(
        file, *rest, kNoBound,
        [&](const uint8_t* fixed, int64_t dataPos, int32_t dataCount, LogWordBytes words) {
          if (work && !work->Step(dataPos, fileSize)) return false;
          const uint32_t sensor = sensors_.IndexOf(fixed);
          if (test.Sensor || test.Record) {
            if (sensor >= sensorVerdict.size()) sensorVerdict.resize(sensor + 1, kUnknown);
            int8_t& verdict = sensorVerdict[sensor];
            if (verdict == kUnknown)
              verdict = !test.Sensor || test.Sensor(DecodeFixedPart(fixed)) ? kAccepted : kRejected;
            if (verdict == kRejected || (test.Record && !test.Record(DecodeFixedPart(fixed), dataPos)))
              return true;
          }
          const RecordReading reading = ReadRecord(fixed, dataCount, words);
          entries_.push_back(EntryOf(fixed, dataPos, dataCount, reading, sensor));
          timeOrder_.Add(entries_.back().DateTime);
          readings_.Add(reading.celsius);
          return true;
        });
  }
  if (work && work->Stopped()) {
    Clear();
    return;
  }
  // A filtered or foreign file leaves much of the reserve unused.
  if (entries_.capacity() > entries_.size() + entries_.size() / 8) entries_.shrink_to_fit();
  order_.Reset(entries_.size());
}

// The station writes records of one size, so the file can be cut where records begin if all are as long
// as the first. Each piece fills its own stretch of the entries; the pieces are joined in file order as long
// as each ended exactly where the next began, which is where a scan in turn would have been.
std::optional<int64_t> LogItemList::LoadInPieces(const FileHandle& file, int pieces, WorkProgress* work) {
  int64_t recordSize = 0;
  int seen = 0;
  ScanLogRange(file, kLogHeaderSize, kNoBound,
               [&](const uint8_t* fixed, int64_t, int32_t dataCount, LogWordBytes) {
                 if (seen == 0) recordSize = kLogRecordHead + 2 * int64_t{dataCount};
                 sensors_.IndexOf(fixed);
                 return ++seen < kSeedRecords;
               });
  if (seen == 0) return kLogHeaderSize;
  const int64_t records = (file.Size() - kLogHeaderSize) / recordSize;
  pieces = static_cast<int>(std::min<int64_t>(pieces, records));
  if (pieces < 2) return kLogHeaderSize;

  // Every piece's counters change with every record on its own thread: a cache line apiece keeps the
  // threads from stalling each other on one line.
  struct alignas(64) Piece {
    size_t first, capacity, count;
    int64_t start, bound, end;
    LogSensorTable sensors;
    TimeOrder timeOrder;
    ReadingSummary readings;
  };
  std::vector<Piece> parts;
  for (int k = 0; k < pieces; ++k) {
    const int64_t first = records * k / pieces, next = records * (k + 1) / pieces;
    const bool last = k + 1 == pieces;
    // The last piece also takes a record cut off inside its data words.
    parts.push_back({static_cast<size_t>(first),
                     static_cast<size_t>(next - first + (last ? 1 : 0)),
                     0,
                     kLogHeaderSize + first * recordSize,
                     last ? kNoBound : kLogHeaderSize + next * recordSize,
                     0,
                     k ? sensors_ : LogSensorTable(),
                     {},
                     {}});
  }
  const size_t base = entries_.size();
  entries_.resize(base + static_cast<size_t>(records) + 1);
  RunPieces(pieces, [&](int k) {
    Piece& p = parts[static_cast<size_t>(k)];
    LogSensorTable& sensors = k ? p.sensors : sensors_;
    LogItemEntry* out = entries_.data() + base + p.first;
    p.end = ScanLogRange(file, p.start, p.bound,
                         [&](const uint8_t* fixed, int64_t dataPos, int32_t dataCount, LogWordBytes words) {
                           if (p.count == p.capacity) return false;
                           if (work && (k == 0 ? !work->Step(dataPos - p.start, p.bound - p.start)
                                               : (p.count & 4095) == 0 && work->Stopped()))
                             return false;
                           const RecordReading reading = ReadRecord(fixed, dataCount, words);
                           p.timeOrder.Add(LogDateTime(fixed));
                           p.readings.Add(reading.celsius);
                           out[p.count++] =
                               EntryOf(fixed, dataPos, dataCount, reading, sensors.IndexOf(fixed));
                           return true;
                         });
  });

  size_t kept = base;
  for (size_t k = 0; k < parts.size(); ++k) {
    Piece& p = parts[k];
    LogItemEntry* from = entries_.data() + base + p.first;
    if (k > 0) {
      const std::vector<uint32_t> mapping = sensors_.Absorb(std::move(p.sensors));
      for (uint32_t s = 0; s < mapping.size(); ++s)
        if (mapping[s] != s) {
          std::for_each(from, from + p.count, [&](LogItemEntry& e) { e.Sensor = mapping[e.Sensor]; });
          break;
        }
    }
    std::memmove(entries_.data() + kept, from, p.count * sizeof(LogItemEntry));
    kept += p.count;
    timeOrder_.Append(p.timeOrder);
    readings_.Merge(p.readings);
    if (p.end == p.bound) continue;
    entries_.resize(kept);
    // A piece that overran its stretch or its bound met records of another size: the rest goes in turn.
    if (p.end > p.bound || p.count == p.capacity) return p.end;
    return std::nullopt;
  }
  return std::nullopt;  // every piece ended at its bound, and the last has none
}

void LogItemList::Clear() {
  entries_ = {};
  order_.Clear();
  sensors_.Clear();
  timeOrder_ = {};
  readings_ = {};
}

std::optional<TLogItem> LogItemList::Item(const FileHandle& file, int index, ReadWindow* window) const {
  if (index < 0 || index >= Count()) return std::nullopt;
  return MakeItem(file, entries_[order_[static_cast<size_t>(index)]], window);
}

TLogItem LogItemList::MakeItem(const FileHandle& file, const LogItemEntry& entry, ReadWindow* window) const {
  TLogItem item{&sensors_.Record(entry.Sensor),
                entry.Position,
                0,
                static_cast<int32_t>(entry.DataCount),
                entry.DateTime,
                std::vector<int16_t>(static_cast<size_t>(entry.DataCount)),
                entry.AlarmState,
                entry.Celsius};
  const auto read = [&](int64_t position, void* buffer, size_t count) {
    return window ? window->ReadAt(position, buffer, count) : file.ReadAt(position, buffer, count);
  };
  // The correction sits in the record's head, just before the words.
  uint8_t correction[sizeof(double)];
  if (read(item.Position - kLogRecordHead + kLogRecCorrection, correction, sizeof correction) ==
      sizeof correction)
    item.Correction = LoadLE<double>(correction);
  if (item.Position >= kLogHeaderSize)
    read(item.Position, item.Data.data(), item.Data.size() * sizeof(int16_t));
  return item;
}

size_t LogItemList::MemoryBytes() const {
  return entries_.capacity() * sizeof(LogItemEntry) + order_.MemoryBytes() + sensors_.MemoryBytes();
}

void ReadItemData(const FileHandle& file, int64_t position, std::vector<int16_t>& data) {
  if (position >= kLogHeaderSize) file.ReadAt(position, data.data(), data.size() * sizeof(int16_t));
}

}  // namespace fw
