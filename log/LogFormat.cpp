#include "log/LogFormat.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/Text.h"

namespace fw {
namespace {

constexpr std::string_view kSignature =
    "\x08"
    "DSLOG1.0";

// Field offsets inside the header.
constexpr int kHeadCreate = 16, kHeadClose = 24, kHeadCount = 32;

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
  return {LoadLE<double>(bytes.data() + kHeadCreate), LoadLE<double>(bytes.data() + kHeadClose),
          LoadLE<int32_t>(bytes.data() + kHeadCount)};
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
  std::memcpy(out, kLogRecordMarker.data(), kLogRecordMarker.size());
  Store(out + kLogRecDateTime, dateTime);
  Store(out + kLogRecCorrection, correction);
  for (size_t i = 0; i < std::min<size_t>(rom.size(), kLogRomWords); ++i)
    Store(out + kLogRecRom + 2 * i, rom[i]);
  out[kLogRecName] = static_cast<uint8_t>(raw.size());
  std::memcpy(out + kLogRecName + 1, raw.data(), raw.size());
  Store(out + kLogRecDataCount, static_cast<int32_t>(data.size()));
  std::memcpy(out + kLogFixedSize, kLogDataMarker.data(), kLogDataMarker.size());
  if (!data.empty()) std::memcpy(out + kLogRecordHead, data.data(), 2 * data.size());
  return bytes;
}

TLogRecord DecodeFixedPart(const uint8_t* fixed) {
  TLogRecord rec;
  rec.DateTime = LogDateTime(fixed);
  rec.Correction = LogCorrection(fixed);
  std::memcpy(rec.Rom.data(), fixed + kLogRecRom, sizeof rec.Rom);
  // A length byte beyond the field is damage; the field's 30 bytes are all there is.
  rec.NameLength = static_cast<uint8_t>(std::min<int>(fixed[kLogRecName], kLogNameSize));
  std::memcpy(rec.NameBytes.data(), fixed + kLogRecName + 1, kLogNameSize);
  rec.DataCount = LogDataCount(fixed);
  return rec;
}

}  // namespace fw
