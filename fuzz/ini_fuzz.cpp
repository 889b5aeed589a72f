// The INI reader on arbitrary bytes: it must never crash or hang, and what it writes must read back alike.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fw::IniFile ini = fw::IniFile::FromBytes(bytes);
  for (const std::string& section : ini.Sections())
    for (const std::string& key : ini.Keys(section)) {
      ini.ReadInteger(section, key, 0);
      ini.ReadFloat(section, key, 0);
      if (!ini.ValueExists(section, key)) std::abort();
    }
  std::string once = ini.ToBytes();
  if (fw::IniFile::FromBytes(once).ToBytes() != once) std::abort();  // stable after one pass

  // A write lands where a read finds it, whatever the file held before.
  if (ini.WriteString("General", "PortNum", "3") && ini.ReadInteger("general", "portnum", 0) != 3)
    std::abort();
  if (fw::IniFile::FromBytes(ini.ToBytes()).ReadInteger("GENERAL", "PortNum", 0) != 3) std::abort();
  return 0;
}
