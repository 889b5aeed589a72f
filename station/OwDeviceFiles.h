#pragma once
// A device as owserver shows it: its name in a listing, the files of its directory and their contents,
// written as owserver writes them (upper-case hexadecimal, temperatures with six significant digits
// right-aligned in twelve places unless the client asks them trimmed).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "station/OwSnapshot.h"

namespace fw::ow {

// The device a path component names, in any of owserver's device formats: the family, an optional dot,
// the twelve digits of the id, and optionally the CRC with or without a dot before it; null for a device
// the snapshot does not hold or a CRC that does not match.
const OwDevice* FindDevice(const OwSnapshot& snapshot, std::string_view name);
// The device's name in a listing, in the format of the client's flags ("10.67C6697351FF" by default).
std::string DeviceName(const OwDevice& device, uint32_t flags);
// The flags owserver reports with a listing of devices: they convert temperatures, they can alarm.
uint32_t ListingFlags(const OwDevice& device);

// The files a device's directory lists, in owserver's order ("present" answers but is not listed).
std::vector<std::string_view> FileNames(const OwDevice& device);
bool HasFile(const OwDevice& device, std::string_view name);

struct FileContent {
  int32_t code = 0;  // 0, or the return code that answers instead (the device did not answer)
  std::string text;
};
// The content of one of the device's files. `current`: the snapshot's readings are still the latest; a
// reading that is not answers as owserver does for a device that does not answer.
FileContent ReadFile(const OwDevice& device, std::string_view name, bool current, uint32_t flags);

}  // namespace fw::ow
