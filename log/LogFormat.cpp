#include "log/LogFormat.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "net/Text.h"

namespace fw {
namespace {

static_assert(std::endian::native == std::endian::little, "the log layout is read and written in place");

constexpr std::string_view kSignature =
    "\x08"
    "DSLOG1.0";
constexpr std::string_view kRecordMarker =
    "\x03"
    "fmt";
constexpr std::string_view kDataMarker =
    "\x04"
    "data";

// Field offsets inside the header and the fixed part.
constexpr int kHeadCreate = 16, kHeadClose = 24, kHeadCount = 32;
constexpr int kRecDateTime = 8, kRecCorrection = 16, kRecRom = 24, kRecName = 40, kRecDataCount = 72;

template <class T>
T Load(const uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <class T>
void Store(uint8_t* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

bool StartsWith(const uint8_t* bytes, std::string_view text) {
  return std::memcmp(bytes, text.data(), text.size()) == 0;
}

}  // namespace

std::string TLogRecord::Name() const {
  return Cp1251ToUtf8(RawName());
}

LogHeaderBytes EncodeHeader(const TLogHeader& header) {
  LogHeaderBytes bytes{};
  std::memcpy(bytes.data(), kSignature.data(), kSignature.size());
  Store(bytes.data() + kHeadCreate, header.CreateTime);
  Store(bytes.data() + kHeadClose, header.CloseTime);
  Store(bytes.data() + kHeadCount, header.RecordCount);
  return bytes;
}

TLogHeader DecodeHeader(std::span<const uint8_t, kLogHeaderSize> bytes) {
  return {Load<double>(bytes.data() + kHeadCreate), Load<double>(bytes.data() + kHeadClose),
          Load<int32_t>(bytes.data() + kHeadCount)};
}

bool HasLogSignature(std::span<const uint8_t> bytes) {
  return bytes.size() >= kSignature.size() && StartsWith(bytes.data(), kSignature);
}

std::string EncodeRecord(double dateTime, double correction, std::span<const uint16_t> rom,
                         std::string_view name, std::span<const int16_t> data) {
  std::string raw = Utf8ToCp1251(Utf8Left(name, kLogNameSize));
  raw.resize(std::min<size_t>(raw.size(), kLogNameSize));
  std::string bytes(kLogRecordHead + 2 * data.size(), '\0');
  auto* out = reinterpret_cast<uint8_t*>(bytes.data());
  std::memcpy(out, kRecordMarker.data(), kRecordMarker.size());
  Store(out + kRecDateTime, dateTime);
  Store(out + kRecCorrection, correction);
  for (size_t i = 0; i < std::min<size_t>(rom.size(), kLogRomWords); ++i)
    Store(out + kRecRom + 2 * i, rom[i]);
  out[kRecName] = static_cast<uint8_t>(raw.size());
  std::memcpy(out + kRecName + 1, raw.data(), raw.size());
  Store(out + kRecDataCount, static_cast<int32_t>(data.size()));
  std::memcpy(out + kLogFixedSize, kDataMarker.data(), kDataMarker.size());
  std::memcpy(out + kLogRecordHead, data.data(), 2 * data.size());
  return bytes;
}

bool HasRecordMarker(const uint8_t* fixed) {
  return StartsWith(fixed, kRecordMarker);
}

bool HasDataMarker(const uint8_t* marker) {
  return StartsWith(marker, kDataMarker);
}

TLogRecord DecodeFixedPart(const uint8_t* fixed) {
  TLogRecord rec;
  rec.DateTime = LogDateTime(fixed);
  rec.Correction = LogCorrection(fixed);
  std::memcpy(rec.Rom.data(), fixed + kRecRom, sizeof rec.Rom);
  // A length byte beyond the field is damage; the field's 30 bytes are all there is.
  rec.NameLength = static_cast<uint8_t>(std::min<int>(fixed[kRecName], kLogNameSize));
  std::memcpy(rec.NameBytes.data(), fixed + kRecName + 1, kLogNameSize);
  rec.DataCount = LogDataCount(fixed);
  return rec;
}

double LogDateTime(const uint8_t* fixed) {
  return Load<double>(fixed + kRecDateTime);
}

double LogCorrection(const uint8_t* fixed) {
  return Load<double>(fixed + kRecCorrection);
}

int32_t LogDataCount(const uint8_t* fixed) {
  return Load<int32_t>(fixed + kRecDataCount);
}

std::string_view SensorIdentity(const uint8_t* fixed) {
  size_t nameLength = std::min<size_t>(fixed[kRecName], kLogNameSize);
  return {reinterpret_cast<const char*>(fixed + kRecRom), kRecName + 1 + nameLength - kRecRom};
}

}  // namespace fw
