/*
 * Presents the devices of a snapshot as the small text files an owserver client reads. FindDevice
 * resolves the device part of a path, in any of the spellings DeviceName writes; the file part is
 * looked up in one of two tables, and ReadFile formats what the table says the file holds. The
 * request's flags choose the address form, the temperature scale and the padding. There is no
 * state here and no access to the bus: values are as old as the snapshot, and the caller says
 * through `current` whether they still count.
 */
#include "station/OwDeviceFiles.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <span>

#include "station/OwProtocol.h"

namespace fw::ow {
namespace {

// What a file holds, apart from its name, as two names may share one content: "latesttemp" and
// "temperature" are both Reading.
enum class Content {
  Address,
  Crc,
  Family,
  Id,
  ReverseAddress,
  ReverseId,
  Type,
  Present,
  Reading,
  High,
  Low,
  Output,
  Level
};

// An entry with listed = false can be read by name but is left out of directory listings;
// "present" is one.
struct FileSpec {
  std::string_view name;
  Content content;
  bool listed = true;
};

// As owserver lists them: sorted by byte, so "PIO" before the lower-case names.
constexpr FileSpec kThermometerFiles[] = {{"address", Content::Address},
                                          {"crc8", Content::Crc},
                                          {"family", Content::Family},
                                          {"id", Content::Id},
                                          {"latesttemp", Content::Reading},
                                          {"present", Content::Present, false},
                                          {"r_address", Content::ReverseAddress},
                                          {"r_id", Content::ReverseId},
                                          {"temperature", Content::Reading},
                                          {"temphigh", Content::High},
                                          {"templow", Content::Low},
                                          {"type", Content::Type}};
constexpr FileSpec kSwitchFiles[] = {{"PIO", Content::Output},
                                     {"address", Content::Address},
                                     {"crc8", Content::Crc},
                                     {"family", Content::Family},
                                     {"id", Content::Id},
                                     {"present", Content::Present, false},
                                     {"r_address", Content::ReverseAddress},
                                     {"r_id", Content::ReverseId},
                                     {"sensed", Content::Level},
                                     {"type", Content::Type}};

// The sensors' own property length: owserver pads a temperature to it.
constexpr size_t kTemperatureWidth = 12;

// Whatever is not a thermometer gets the switch files, and TypeName falls back to DS2405 likewise.
// Another kind of device needs a case in both.
std::span<const FileSpec> Files(const OwDevice& device) {
  if (device.Thermometer()) return kThermometerFiles;
  return kSwitchFiles;
}

// The match is exact and case-sensitive: "PIO" is found, "pio" is not. The result points into a
// static table, so it outlives the device.
const FileSpec* Find(const OwDevice& device, std::string_view name) {
  for (const FileSpec& file : Files(device))
    if (file.name == name) return &file;
  return nullptr;
}

// Upper-case hexadecimal of the ROM bytes first..last, in that order even when last comes before first.
std::string Hex(const OwDevice& device, int first, int last) {
  std::string text;
  const int step = last >= first ? 1 : -1;
  // The end is tested after the byte is written, so first == last gives one byte and the last one
  // is never dropped. Hex(device, 7, 0) therefore yields all eight bytes, CRC first. Both ends
  // must lie in 0..7.
  for (int i = first;; i += step) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", device.rom[static_cast<size_t>(i)]);
    text += digits;
    if (i == last) return text;
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// `count` bytes of hexadecimal text; false when a character is not a digit.
bool ParseHex(std::string_view text, uint8_t* bytes, size_t count) {
  // The indexing below relies on this length. When a later digit is bad, the bytes before it have
  // already been written.
  if (text.size() != 2 * count) return false;
  for (size_t i = 0; i < count; ++i) {
    const int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return true;
}

const char* TypeName(const OwDevice& device) {
  switch (device.Family()) {
    case kFamilyDS1820:
      return "DS18S20";
    case kFamilyDS18B20:
      return "DS18B20";
    default:
      return "DS2405";
  }
}

// Six significant digits, as owserver's "%G" writes them, in any locale.
std::string Number(double value) {
  char text[32];
  // The comparison turns -0.0 into 0.0, which would otherwise print as "-0". 23.0625 comes out as
  // "23.0625", while 1234567 is rounded to "1.23457e+06" and then gets its capital E.
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value == 0 ? 0.0 : value, std::chars_format::general, 6);
  std::string number(text, error == std::errc() ? end : text);
  std::replace(number.begin(), number.end(), 'e', 'E');
  return number;
}

std::string Temperature(double celsius, uint32_t flags) {
  double value = celsius;
  // Scale 0 stays Celsius. For 25 °C the others give 77 (Fahrenheit), 298.15 (Kelvin) and 536.67
  // (Rankine).
  switch ((flags & kTemperatureScaleMask) >> kTemperatureScaleShift) {
    case 1:
      value = celsius * 1.8 + 32;
      break;
    case 2:
      value = celsius + 273.15;
      break;
    case 3:
      value = (celsius + 273.15) * 1.8;
      break;
    default:
      break;
  }
  std::string text = Number(value);
  // "23.0625" has 7 characters and gets 5 blanks in front. A longer text is never cut, and the
  // trim flag leaves the blanks out.
  if (!(flags & kFlagTrim) && text.size() < kTemperatureWidth)
    text.insert(0, kTemperatureWidth - text.size(), ' ');
  return text;
}

}  // namespace

const OwDevice* FindDevice(const OwSnapshot& snapshot, std::string_view name) {
  std::string digits(name);
  // Takes the dots out, and the order matters: in the 18 characters of family.id.crc the second
  // dot is at 14 only once the first is gone. What remains is 14 digits, or 16 with the CRC.
  if (digits.size() > 2 && digits[2] == '.') digits.erase(2, 1);
  if (digits.size() == 17 && digits[14] == '.') digits.erase(14, 1);
  std::array<uint8_t, 8> rom{};
  const bool withCrc = digits.size() == 16;
  if ((digits.size() != 14 && !withCrc) || !ParseHex(std::string_view(digits).substr(0, 14), rom.data(), 7) ||
      (withCrc && !ParseHex(std::string_view(digits).substr(14), &rom[7], 1)))
    return nullptr;
  // Without a CRC in the name the first seven bytes decide; a CRC that is given must equal the
  // device's own. The pointer returned leads into the snapshot and is valid only as long as its
  // devices are.
  for (const OwDevice& device : snapshot.devices)
    if (std::equal(rom.begin(), rom.begin() + 7, device.rom.begin()) && (!withCrc || rom[7] == device.rom[7]))
      return &device;
  return nullptr;
}

std::string DeviceName(const OwDevice& device, uint32_t flags) {
  const std::string family = Hex(device, 0, 0), id = Hex(device, 1, 6), crc = Hex(device, 7, 7);
  // With family 28, id 0123456789AB and CRC CD, format 3 gives "28.0123456789ABCD". Format 0 and
  // the values above 5 give "28.0123456789AB".
  switch ((flags & kDeviceFormatMask) >> kDeviceFormatShift) {
    case 1:
      return family + id;
    case 2:
      return family + "." + id + "." + crc;
    case 3:
      return family + "." + id + crc;
    case 4:
      return family + id + "." + crc;
    case 5:
      return family + id + crc;
    default:
      return family + "." + id;
  }
}

uint32_t ListingFlags(const OwDevice& device) {
  constexpr uint32_t kCanAlarm = 0x0002, kConvertsTemperature = 0x8000;
  // A thermometer gets 0x8002, a switch 0x0002.
  return device.Thermometer() ? kCanAlarm | kConvertsTemperature : kCanAlarm;
}

std::vector<std::string_view> FileNames(const OwDevice& device) {
  std::vector<std::string_view> names;
  for (const FileSpec& file : Files(device))
    if (file.listed) names.push_back(file.name);
  return names;
}

bool HasFile(const OwDevice& device, std::string_view name) {
  return Find(device, name) != nullptr;
}

FileContent ReadFile(const OwDevice& device, std::string_view name, bool current, uint32_t flags) {
  const FileSpec* file = Find(device, name);
  if (!file) return {kErrNoSuchPath, {}};
  // Both are needed: an outdated snapshot makes every device count as silent, whatever it answered
  // at the time.
  const bool answered = current && device.answered;
  switch (file->content) {
    case Content::Address:
      return {0, Hex(device, 0, 7)};
    case Content::Crc:
      return {0, Hex(device, 7, 7)};
    case Content::Family:
      return {0, Hex(device, 0, 0)};
    case Content::Id:
      return {0, Hex(device, 1, 6)};
    case Content::ReverseAddress:
      return {0, Hex(device, 7, 0)};
    case Content::ReverseId:
      return {0, Hex(device, 6, 1)};
    case Content::Type:
      return {0, TypeName(device)};
    case Content::Present:
      // Silence is this file's content rather than an error, so it is settled before the check
      // that refuses the measured values.
      return {0, answered ? "1" : "0"};
    default:
      break;
  }
  // Everything above comes from the ROM or from `answered` itself and stays readable for a silent
  // device; everything below was measured.
  if (!answered) return {kErrNoAnswer, {}};
  switch (file->content) {
    case Content::Reading:
      return {0, Temperature(device.celsius, flags)};
    case Content::High:
      return {0, Temperature(device.high, flags)};
    case Content::Low:
      return {0, Temperature(device.low, flags)};
    case Content::Output:
      return {0, device.on ? "1" : "0"};
    // Only Level can arrive here, as the other contents have returned by now.
    default:
      return {0, device.levelHigh ? "1" : "0"};
  }
}

}  // namespace fw::ow
