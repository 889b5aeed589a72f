#pragma once
// The "DSLOG1.0" file layout: a 40-byte header, then records of an 80-byte fixed part, a 5-byte data marker
// and the data words. All numbers little-endian; names 8-bit Windows-1251.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace fw {

inline constexpr int kLogHeaderSize = 40;
inline constexpr int kLogFixedSize = 80;
inline constexpr int kLogDataMarkerSize = 5;
inline constexpr int kLogRecordHead = kLogFixedSize + kLogDataMarkerSize;
inline constexpr int kLogNameSize = 30;
inline constexpr int kLogRomWords = 8;
// The largest DataCount a reader accepts; a record claiming more is damage.
inline constexpr int32_t kLogMaxDataCount = 32767;

struct TLogHeader {
  double CreateTime = 0;
  double CloseTime = 0;
  int32_t RecordCount = 0;
};

// The fixed part of one record as it stands in the file. NameBytes holds NameLength Windows-1251 bytes.
struct TLogRecord {
  double DateTime = 0;
  double Correction = 0;
  std::array<uint16_t, kLogRomWords> Rom{};
  uint8_t NameLength = 0;
  std::array<char, kLogNameSize> NameBytes{};
  int32_t DataCount = 0;

  std::string_view RawName() const { return {NameBytes.data(), NameLength}; }
  std::string Name() const;  // UTF-8
  int Family() const { return Rom[0] & 0xFF; }
};

using LogHeaderBytes = std::array<uint8_t, kLogHeaderSize>;
using LogFixedBytes = std::array<uint8_t, kLogFixedSize>;

LogHeaderBytes EncodeHeader(const TLogHeader& header);
TLogHeader DecodeHeader(std::span<const uint8_t, kLogHeaderSize> bytes);
// Length byte 8 and "DSLOG1.0" in the first 9 bytes.
bool HasLogSignature(std::span<const uint8_t> bytes);

// A record's bytes: fixed part, data marker and words. The name is UTF-8 and cut to 30 characters.
std::string EncodeRecord(double dateTime, double correction, std::span<const uint16_t> rom,
                         std::string_view name, std::span<const int16_t> data);
// `fixed` points at kLogFixedSize bytes whose marker was checked.
TLogRecord DecodeFixedPart(const uint8_t* fixed);

// What a scan reads of every record, inline: a gigabyte log holds ten million records.
inline constexpr int kLogRecDateTime = 8, kLogRecCorrection = 16, kLogRecRom = 24, kLogRecName = 40,
                     kLogRecDataCount = 72;
inline constexpr std::string_view kLogRecordMarker =
    "\x03"
    "fmt";
inline constexpr std::string_view kLogDataMarker =
    "\x04"
    "data";

template <class T>
T LoadLE(const uint8_t* at) {
  static_assert(std::endian::native == std::endian::little, "the log layout is read in place");
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}
inline bool HasRecordMarker(const uint8_t* fixed) {
  return std::memcmp(fixed, kLogRecordMarker.data(), kLogRecordMarker.size()) == 0;
}
inline bool HasDataMarker(const uint8_t* marker) {
  return std::memcmp(marker, kLogDataMarker.data(), kLogDataMarker.size()) == 0;
}
inline int32_t LogDataCount(const uint8_t* fixed) {
  return LoadLE<int32_t>(fixed + kLogRecDataCount);
}
inline double LogDateTime(const uint8_t* fixed) {
  return LoadLE<double>(fixed + kLogRecDateTime);
}
inline double LogCorrection(const uint8_t* fixed) {
  return LoadLE<double>(fixed + kLogRecCorrection);
}
// The bytes that tell one sensor from another inside a fixed part: the ROM words, the name's length byte and
// its characters.
inline std::string_view SensorIdentity(const uint8_t* fixed) {
  const size_t nameLength = std::min<size_t>(fixed[kLogRecName], kLogNameSize);
  return {reinterpret_cast<const char*>(fixed + kLogRecRom), kLogRecName + 1 + nameLength - kLogRecRom};
}

}  // namespace fw
