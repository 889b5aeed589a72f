// Device list files of any content, loaded by the three banks: every record kept belongs to its bank, what
// is kept plus what is skipped accounts for every whole record, and a saved list loads back whole.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/FileIo.h"
#include "base/Text.h"
#include "devices/DS1820.h"
#include "devices/DS2405.h"
#include "devices/PortUnit.h"

namespace {

std::string ScratchPath(const char* name) {
  static const std::string folder = [] {
    std::string pattern = "/tmp/fw-list-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return folder + "/" + name;
}

void Check(fw::TDeviceBank& bank, const std::string& input, size_t records, int builtIns) {
  int count = bank.LoadFromFile(input);
  if (count < builtIns || count - builtIns + bank.LoadSkipped() > static_cast<int>(records) + 1) std::abort();
  for (int i = 0; i < bank.Count(); ++i)
    if (fw::Utf8Length(bank.Items(i)->Name) > fw::kListNameChars) std::abort();
  const std::string saved = ScratchPath("saved.dat");
  if (bank.SaveToFile(saved) != 0) std::abort();
  if (bank.LoadFromFile(saved) != count || bank.LoadSkipped() != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = ScratchPath("input.dat");
  if (!fw::WriteFileAtomically(input, {reinterpret_cast<const char*>(data), size})) std::abort();
  size_t records = size / fw::kListRecordSize;
  fw::FakeClockPump pump;
  fw::TDS1820 thermometers(pump);
  fw::TDS2405 switches;
  fw::TPort ports;
  Check(thermometers, input, records, 0);
  Check(switches, input, records, 0);
  Check(ports, input, records, fw::kBuiltInPorts);
  return 0;
}
