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
  for (int kind = fw::kSortDateTime; kind <= fw::kSortFamily; ++kind) {
    fw::SortByKeys(items.Entries(), fw::BuiltInSortKeys(kind, items), kind % 2 == 0);
    auto keys = fw::BuiltInSortKeys(kind, items);
    if (kind % 2 == 0 ? !std::is_sorted(keys.begin(), keys.end())
                      : !std::is_sorted(keys.rbegin(), keys.rend()))
      std::abort();
  }
  auto keys = fw::ItemSortKeys(file, items,
                               [](const fw::TLogItem& item) { return fw::TemperatureSortKey(item, true); });
  fw::SortByKeys(items.Entries(), std::move(keys), true);
  for (int i = 0; i < items.Count(); ++i)
    if (items.Item(file, i)->Data.size() !=
        static_cast<size_t>(items.Entries()[static_cast<size_t>(i)].DataCount))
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
  if (log.GetOpen() != fw::HasLogSignature({data, size}) && size >= fw::kLogHeaderSize) std::abort();
  return 0;
}
