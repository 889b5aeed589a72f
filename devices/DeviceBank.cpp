#include "devices/DeviceBank.h"

#include <algorithm>

#include "base/Text.h"

namespace fw {
namespace {

std::string NameKey(std::string_view name) {
  return UpperCase(Trim(name));
}

}  // namespace

TSensorInfo* TDeviceBank::Items(int i) const {
  return i >= 0 && i < Count() ? items_[i].get() : nullptr;
}

std::vector<TSensorInfo*> TDeviceBank::List() const {
  std::vector<TSensorInfo*> list;
  list.reserve(items_.size());
  for (const auto& item : items_)
    list.push_back(item.get());
  return list;
}

std::shared_ptr<TSensorInfo> TDeviceBank::Hold(int i) const {
  return i >= 0 && i < Count() ? items_[i] : nullptr;
}

int TDeviceBank::IndexOf(const TSensorInfo* record) const {
  auto it =
      std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return item.get() == record; });
  return it == items_.end() || !record ? -1 : static_cast<int>(it - items_.begin());
}

int TDeviceBank::IndexOfName(std::string_view name, std::string_view fallback) const {
  std::string key = NameKey(Trim(name).empty() ? fallback : name);
  auto it = std::find_if(items_.begin(), items_.end(),
                         [&](const auto& item) { return NameKey(item->Name) == key; });
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

int TDeviceBank::IndexOfSerial(std::string_view text) const {
  auto it =
      std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return item->SerialText == text; });
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

int TDeviceBank::IndexOfRom(std::span<const uint16_t> rom) const {
  return IndexOfSerial(SerialTextOf(rom));
}

TSensorInfo& TDeviceBank::Append(std::span<const uint16_t> rom) {
  auto& record = items_.emplace_back(std::make_shared<TSensorInfo>(rom));
  record->Id = nextId_++;
  return *record;
}

bool TDeviceBank::Delete(int i) {
  if (!Items(i) || !Deletable(i)) return false;
  auto record = items_[i];
  Deleting(*record);
  // A handler may have changed the list meanwhile.
  std::erase(items_, record);
  if (items_.empty()) nextId_ = 0;
  return true;
}

void TDeviceBank::Clear() {
  items_.clear();
  nextId_ = 0;
}

DeviceListRecord TDeviceBank::ListRecordOf(const TSensorInfo& record) const {
  DeviceListRecord listed;
  std::copy_n(record.Rom.begin(), listed.Rom.size(), listed.Rom.begin());
  listed.Params = record.Params;
  listed.Name = record.Name;
  return listed;
}

int TDeviceBank::SaveToFile(const std::string& path) {
  std::vector<DeviceListRecord> records;
  records.reserve(items_.size());
  for (const auto& item : items_)
    records.push_back(ListRecordOf(*item));
  if (!WriteDeviceList(path, records)) return -1;
  Fire(OnSaveFile, this);
  return 0;
}

int TDeviceBank::LoadFromFile(const std::string& path) {
  auto list = ReadDeviceList(path);
  loadSkipped_ = 0;
  if (!list) return LoadFailed();
  StartLoad();
  loadSkipped_ = list->Damaged;
  for (const auto& record : list->Records) {
    if (Belongs(record))
      AddListed(record);
    else
      ++loadSkipped_;
  }
  Fire(OnLoadFile, this);
  return Count();
}

}  // namespace fw
