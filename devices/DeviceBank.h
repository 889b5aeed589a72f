#pragma once
// The shape the three device banks share: an owned list of records in insertion order, found by position,
// name, serial text or ROM, numbered by a running counter and kept in a list file.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "devices/DeviceListFile.h"
#include "net/Events.h"
#include "net/TmexConst.h"

namespace fw {

class TDeviceBank : public TObject {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Null when i is out of range.
  TSensorInfo* Items(int i) const;
  // Every record in bank order.
  std::vector<TSensorInfo*> List() const;
  int IndexOf(const TSensorInfo* record) const;
  // Trimmed, upper-cased comparison; a blank name looks for the fallback instead.
  int IndexOfName(std::string_view name, std::string_view fallback = {}) const;
  // Exact comparison with SerialText.
  int IndexOfSerial(std::string_view text) const;
  int IndexOfRom(std::span<const uint16_t> rom) const;
  // False when i is out of range or the bank keeps that record.
  bool Delete(int i);
  bool Remove(const TSensorInfo* record) { return Delete(IndexOf(record)); }
  // Frees every record and restarts the counter, without events.
  void Clear();

  // 0, or -1 when the file cannot be written.
  int SaveToFile(const std::string& path);
  // The number of records afterwards, or what LoadFailed gives when the file cannot be read.
  int LoadFromFile(const std::string& path);
  // How many records the last load left out as damaged or foreign to this bank.
  int LoadSkipped() const { return loadSkipped_; }

  TNotifyEvent OnSaveFile;
  TNotifyEvent OnLoadFile;

 protected:
  // Appends a record of the ROM words, numbered by the counter.
  TSensorInfo& Append(std::span<const uint16_t> rom);
  // Keeps a record alive through an operation that yields, even if a handler deletes it meanwhile.
  std::shared_ptr<TSensorInfo> Hold(int i) const;
  int32_t NextId() const { return nextId_; }

  virtual bool Deletable(int /*i*/) const { return true; }
  virtual void Deleting(TSensorInfo& /*record*/) {}
  virtual DeviceListRecord ListRecordOf(const TSensorInfo& record) const;
  // Whether a list record can be one of this bank's.
  virtual bool Belongs(const DeviceListRecord& record) const = 0;
  virtual void AddListed(const DeviceListRecord& record) = 0;
  virtual void StartLoad() { Clear(); }
  virtual int LoadFailed() { return -2; }

 private:
  std::vector<std::shared_ptr<TSensorInfo>> items_;
  int32_t nextId_ = 0;
  int loadSkipped_ = 0;
};

}  // namespace fw
