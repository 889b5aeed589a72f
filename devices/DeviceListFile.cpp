#include "devices/DeviceListFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "base/FileIo.h"
#include "base/Text.h"
#include "net/TmexDriver.h"

namespace fw {
namespace {

// Field offsets inside a record.
constexpr size_t kRomAt = 0;
constexpr size_t kParamsAt = 16;
constexpr size_t kNameAt = 60;
constexpr size_t kEnabledAt = 91;
constexpr size_t kCorrectionAt = 96;

template <class T>
void Put(std::span<uint8_t> out, size_t at, T value) {
  auto bits = std::bit_cast<std::array<uint8_t, sizeof(T)>>(value);
  if constexpr (std::endian::native == std::endian::big) std::reverse(bits.begin(), bits.end());
  std::memcpy(out.data() + at, bits.data(), sizeof(T));
}

template <class T>
T Get(std::span<const uint8_t> in, size_t at) {
  std::array<uint8_t, sizeof(T)> bits;
  std::memcpy(bits.data(), in.data() + at, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) std::reverse(bits.begin(), bits.end());
  return std::bit_cast<T>(bits);
}

}  // namespace

std::array<uint8_t, kListRecordSize> EncodeListRecord(const DeviceListRecord& record) {
  std::array<uint8_t, kListRecordSize> out{};
  for (size_t i = 0; i < record.Rom.size(); ++i)
    Put(out, kRomAt + 2 * i, record.Rom[i]);
  for (size_t i = 0; i < record.Params.size(); ++i)
    Put(out, kParamsAt + 4 * i, record.Params[i]);
  // Every character becomes exactly one Windows-1251 byte, so cutting bytes cuts characters.
  std::string name = Utf8ToCp1251(record.Name).substr(0, kListNameChars);
  out[kNameAt] = static_cast<uint8_t>(name.size());
  std::memcpy(out.data() + kNameAt + 1, name.data(), name.size());
  out[kEnabledAt] = record.Enabled ? 1 : 0;
  Put(out, kCorrectionAt, record.Correction);
  return out;
}

std::optional<DeviceListRecord> DecodeListRecord(std::span<const uint8_t, kListRecordSize> bytes) {
  DeviceListRecord record;
  record.Correction = Get<double>(bytes, kCorrectionAt);
  if (!std::isfinite(record.Correction)) return std::nullopt;
  for (size_t i = 0; i < record.Rom.size(); ++i)
    record.Rom[i] = Get<uint16_t>(bytes, kRomAt + 2 * i);
  for (size_t i = 0; i < record.Params.size(); ++i)
    record.Params[i] = Get<int32_t>(bytes, kParamsAt + 4 * i);
  size_t length = std::min<size_t>(bytes[kNameAt], kListNameChars);
  record.Name = Cp1251ToUtf8({reinterpret_cast<const char*>(bytes.data()) + kNameAt + 1, length});
  record.Enabled = bytes[kEnabledAt] != 0;
  return record;
}

DeviceListContent ParseDeviceList(std::string_view content) {
  DeviceListContent list;
  size_t at = 0;
  for (; at + kListRecordSize <= content.size(); at += kListRecordSize) {
    std::span<const uint8_t, kListRecordSize> bytes(reinterpret_cast<const uint8_t*>(content.data()) + at,
                                                    kListRecordSize);
    if (auto record = DecodeListRecord(bytes))
      list.Records.push_back(std::move(*record));
    else
      ++list.Damaged;
  }
  // A torn save or a foreign file leaves a tail that is no record.
  if (at < content.size()) ++list.Damaged;
  return list;
}

bool RomCrcMatches(std::span<const uint16_t, 8> rom) {
  std::array<uint8_t, 8> bytes;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (rom[i] > 0xFF) return false;
    bytes[i] = static_cast<uint8_t>(rom[i]);
  }
  return TmexDriver::TMCRC(7, bytes.data(), 0, 0) == bytes[7];
}

std::optional<DeviceListContent> ReadDeviceList(const std::string& path) {
  auto content = ReadFileBytes(path);
  if (!content) return std::nullopt;
  return ParseDeviceList(*content);
}

bool WriteDeviceList(const std::string& path, std::span<const DeviceListRecord> records) {
  std::string content;
  content.reserve(records.size() * kListRecordSize);
  for (const auto& record : records) {
    auto bytes = EncodeListRecord(record);
    content.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  return WriteFileAtomically(path, content);
}

}  // namespace fw
