#include "log/LogItems.h"

#include "log/LogScan.h"

namespace fw {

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
  sensors_.push_back({std::string(identity), std::move(record)});
  last_ = static_cast<uint32_t>(count);
  byIdentity_.emplace(identity, last_);
  return last_;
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

void LogItemList::Load(const FileHandle& file, const LogRecordTest& test) {
  // Records written by the station are 111 bytes long.
  constexpr int64_t kStationRecord = kLogRecordHead + 2 * kThermoDataSize;
  entries_.reserve(entries_.size() + static_cast<size_t>(std::max<int64_t>(file.Size() / kStationRecord, 0)));
  enum : int8_t { kUnknown, kRejected, kAccepted };
  std::vector<int8_t> sensorVerdict;
  ScanLog(file, [&](const uint8_t* fixed, int64_t dataPos, int32_t dataCount) {
    const uint32_t sensor = sensors_.IndexOf(fixed);
    if (test.Sensor || test.Record) {
      if (sensor >= sensorVerdict.size()) sensorVerdict.resize(sensor + 1, kUnknown);
      int8_t& verdict = sensorVerdict[sensor];
      if (verdict == kUnknown)
        verdict = !test.Sensor || test.Sensor(DecodeFixedPart(fixed)) ? kAccepted : kRejected;
      if (verdict == kRejected || (test.Record && !test.Record(DecodeFixedPart(fixed), dataPos))) return;
    }
    entries_.push_back({dataPos, LogDateTime(fixed), LogCorrection(fixed), dataCount, sensor});
  });
  // A filtered or foreign file leaves much of the reserve unused.
  if (entries_.capacity() > entries_.size() + entries_.size() / 8) entries_.shrink_to_fit();
}

void LogItemList::Clear() {
  entries_ = {};
  sensors_.Clear();
}

std::optional<TLogItem> LogItemList::Item(const FileHandle& file, int index) const {
  if (index < 0 || index >= Count()) return std::nullopt;
  return MakeItem(file, entries_[static_cast<size_t>(index)]);
}

TLogItem LogItemList::MakeItem(const FileHandle& file, const LogItemEntry& entry) const {
  TLogItem item{
      &sensors_.Record(entry.Sensor), entry.Position, entry.Correction, entry.DataCount, entry.DateTime, {}};
  item.Data.resize(static_cast<size_t>(item.DataCount));
  ReadItemData(file, item.Position, item.Data);
  return item;
}

size_t LogItemList::MemoryBytes() const {
  return entries_.capacity() * sizeof(LogItemEntry) + sensors_.MemoryBytes();
}

void ReadItemData(const FileHandle& file, int64_t position, std::vector<int16_t>& data) {
  if (position >= kLogHeaderSize) file.ReadAt(position, data.data(), data.size() * sizeof(int16_t));
}

}  // namespace fw
