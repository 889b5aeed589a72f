// The journal reader on arbitrary bytes: it must never crash or hang, and what it writes reads back alike.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "station/EventUnit.h"

namespace {

std::string FileOf(const std::vector<fw::EventEntry>& entries) {
  std::string bytes;
  for (const fw::EventEntry& entry : entries)
    bytes += fw::EventLine(entry) + "\r\n";
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<fw::EventEntry> entries = fw::ParseEventFile(bytes, fw::EventLog::MaxElement);
  if (entries.size() > fw::EventLog::MaxElement) std::abort();
  // Once written by the station, a journal reads back to the same entries.
  std::string once = FileOf(entries);
  std::vector<fw::EventEntry> again = fw::ParseEventFile(once, fw::EventLog::MaxElement);
  if (again != fw::ParseEventFile(FileOf(again), fw::EventLog::MaxElement)) std::abort();
  return 0;
}
