// The log scan on arbitrary file contents: it must never crash, keep only items inside the file, find the
// same items whether scanned in one pass or in pieces, sort them into order, and leave the file as it was
// when reading without the component.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "log/DSLog.h"
#include "log/LogSort.h"
#include "log/ReadingRules.h"
#include "log/TempFile.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void CheckReadOnlyPass(const std::string& path, int64_t size) {
  fw::FileHandle file(path, fw::FileHandle::Access::Read);
  fw::LogItemList items;
  items.Load(file, {}, 1);
  // Cut into pieces scanned side by side, the file must give the very same items and sensors.
  fw::LogItemList pieces;
  pieces.Load(file, {}, 3);
  if (pieces.Count() != items.Count() || pieces.Sensors().Count() != items.Sensors().Count() ||
      !std::equal(items.Entries().begin(), items.Entries().end(), pieces.Entries().begin(),
                  [](const fw::LogItemEntry& a, const fw::LogItemEntry& b) {
                    return a.Position == b.Position && a.Sensor == b.Sensor && a.DataCount == b.DataCount;
                  }))
    std::abort();
  for (const fw::LogItemEntry& e : items.Entries())
    if (e.Position < fw::kLogHeaderSize + fw::kLogRecordHead || e.Position > size || e.DataCount < 0 ||
        e.Sensor >= items.Sensors().Count())
      std::abort();
  // Each kind's keys in list order once sorted by them.
  auto inOrder = [&](const fw::LargeVector<uint64_t>& keys, bool ascending) {
    const fw::ListOrder& order = items.Order();
    for (size_t p = 1; p < order.Count(); ++p)
      if (ascending ? keys[order[p]] < keys[order[p - 1]] : keys[order[p]] > keys[order[p - 1]]) return false;
    return true;
  };
  for (int kind = fw::kSortDateTime; kind <= fw::kSortFamily; ++kind) {
    const fw::BuiltInSortKey key(kind, items);
    fw::LargeVector<uint64_t> keys(static_cast<size_t>(items.Count()));
    for (size_t i = 0; i < keys.size(); ++i)
      keys[i] = key(i);
    fw::SortByKeys(items.Order(), keys, kind % 2 == 0);
    if (!inOrder(keys, kind % 2 == 0)) std::abort();
  }
  auto keys = fw::ItemSortKeys(file, items,
                               [](const fw::TLogItem& item) { return fw::TemperatureSortKey(item, true); });
  fw::SortByKeys(items.Order(), keys, true);
  if (!inOrder(keys, true)) std::abort();
  for (int i = 0; i < items.Count(); ++i)
    if (items.Item(file, i)->Data.size() !=
        static_cast<size_t>(items.Entries()[items.Order()[static_cast<size_t>(i)]].DataCount))
      std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fw::TTempFile::PrivateFolder() + "scan.log";
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const std::string before = ReadAll(path);
  CheckReadOnlyPass(path, static_cast<int64_t>(size));
  if (ReadAll(path) != before) std::abort();

  fw::TDSLog log([] { return 40000.5; });
  log.OnFilenameQuery = [](fw::TObject*, fw::TLogType, std::string& name) { name = path; };
  log.OnCustomSortKey = [](fw::TObject*, const fw::TLogItem& item, bool ascending, double& key) {
    key = fw::TemperatureSortKey(item, ascending);
  };
  log.SetOpenMode(fw::logRead);
  log.SetOpen(true);
  for (int kind = 0; kind <= fw::kSortCustom; ++kind) {
    log.Sort(kind, kind % 3 == 0);
    for (int i = 0; i < log.Count(); ++i)
      if (!log.Items(i)) std::abort();
  }
  log.CustomSortKeyReads = fw::SortKeyReads::Reading;
  log.Sort(fw::kSortCustom, false);
  for (int i = 1; i < log.Count(); ++i)
    if (fw::TemperatureSortKey(*log.Items(i - 1), false) < fw::TemperatureSortKey(*log.Items(i), false))
      std::abort();
  if (log.GetOpen() != fw::HasLogSignature({data, size}) && size >= fw::kLogHeaderSize) std::abort();
  return 0;
}
