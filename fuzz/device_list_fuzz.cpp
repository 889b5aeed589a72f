// Device list files of any content: every whole record decodes or is skipped, names stay within 30
// characters, and a decoded record saves to bytes that load and save again unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/Text.h"
#include "devices/DeviceListFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto records = fw::ParseDeviceList({reinterpret_cast<const char*>(data), size});
  if (records.size() > size / fw::kListRecordSize) std::abort();
  for (const auto& record : records) {
    if (fw::Utf8Length(record.Name) > fw::kListNameChars) std::abort();
    auto saved = fw::EncodeListRecord(record);
    auto loaded = fw::DecodeListRecord(saved);
    if (!loaded || fw::EncodeListRecord(*loaded) != saved) std::abort();
  }
  return 0;
}
