/*
 * Converts the archive's header, member entries and piece heads between structs and fixed-size
 * byte arrays. Fields sit at explicit offsets, low byte first, so neither struct padding nor the
 * machine's byte order reaches the file. Encode and Decode functions come in pairs that share
 * offsets and must change together. Decoding checks nothing: signature, lengths and offsets come
 * back as read.
 */
#include "log/ArchiveLayout.h"

#include <bit>
#include <cstddef>

namespace fw {
namespace {

// Shifting by 0, 8, 16 and 24 puts the lowest byte first: 16384 (0x4000) becomes 00 40 00 00.
void Put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t Get32(const uint8_t* at) {
  uint32_t value = 0;
  // Each byte is widened before the shift; as a promoted int, a byte of 128 or more moved up by 24
  // would run into the sign bit.
  for (int i = 0; i < 4; ++i)
    value |= static_cast<uint32_t>(at[i]) << (8 * i);
  return value;
}

void Put64(uint8_t* at, uint64_t value) {
  Put32(at, static_cast<uint32_t>(value));
  Put32(at + 4, static_cast<uint32_t>(value >> 32));
}

uint64_t Get64(const uint8_t* at) {
  // The high half has to be 64 bits wide before it is shifted by 32.
  return Get32(at) | static_cast<uint64_t>(Get32(at + 4)) << 32;
}

void PutInt(uint8_t* at, int32_t value) {
  Put32(at, static_cast<uint32_t>(value));
}
int32_t GetInt(const uint8_t* at) {
  return static_cast<int32_t>(Get32(at));
}

}  // namespace

ArchiveHeaderBytes EncodeArchiveHeader(const TArchiveHeader& header) {
  // The zero fill gives bytes 6, 7 and 52 to 55, which no field covers, a fixed value.
  ArchiveHeaderBytes bytes{};
  for (size_t i = 0; i < header.Signature.size(); ++i)
    bytes[i] = header.Signature[i];
  PutInt(&bytes[8], header.TitleLength);
  PutInt(&bytes[12], header.ListOffset);
  PutInt(&bytes[16], header.TableOffset);
  PutInt(&bytes[20], header.DataOffset);
  PutInt(&bytes[24], header.Summary.CompressionLevel);
  PutInt(&bytes[28], header.Summary.ArchiveSize);
  PutInt(&bytes[32], header.Summary.SourceSize);
  PutInt(&bytes[36], header.Summary.UserParam);
  // The bit pattern is stored; a numeric conversion would lose the fraction of the day.
  Put64(&bytes[40], std::bit_cast<uint64_t>(header.Summary.Created));
  Put32(&bytes[48], std::bit_cast<uint32_t>(header.Summary.Ratio));
  return bytes;
}

TArchiveHeader DecodeArchiveHeader(const ArchiveHeaderBytes& bytes) {
  TArchiveHeader header;
  for (size_t i = 0; i < header.Signature.size(); ++i)
    header.Signature[i] = bytes[i];
  header.TitleLength = GetInt(&bytes[8]);
  header.ListOffset = GetInt(&bytes[12]);
  header.TableOffset = GetInt(&bytes[16]);
  header.DataOffset = GetInt(&bytes[20]);
  header.Summary.CompressionLevel = GetInt(&bytes[24]);
  header.Summary.ArchiveSize = GetInt(&bytes[28]);
  header.Summary.SourceSize = GetInt(&bytes[32]);
  header.Summary.UserParam = GetInt(&bytes[36]);
  header.Summary.Created = std::bit_cast<double>(Get64(&bytes[40]));
  header.Summary.Ratio = std::bit_cast<float>(Get32(&bytes[48]));
  return header;
}

ArchiveEntryBytes EncodeArchiveEntry(const TAttrRec& entry) {
  ArchiveEntryBytes bytes{};
  Put32(&bytes[0], entry.Time);
  Put32(&bytes[4], entry.Attr);
  PutInt(&bytes[8], entry.Size);
  PutInt(&bytes[12], entry.PackedSize);
  PutInt(&bytes[16], entry.Offset);
  return bytes;
}

TAttrRec DecodeArchiveEntry(const ArchiveEntryBytes& bytes) {
  return TAttrRec{Get32(&bytes[0]), Get32(&bytes[4]), GetInt(&bytes[8]), GetInt(&bytes[12]),
                  GetInt(&bytes[16])};
}

PieceHeadBytes EncodePieceHead(const PieceHead& head) {
  PieceHeadBytes bytes{};
  PutInt(&bytes[0], head.Length);
  bytes[4] = head.Kind;
  return bytes;
}

PieceHead DecodePieceHead(const PieceHeadBytes& bytes) {
  return PieceHead{GetInt(&bytes[0]), bytes[4]};
}

}  // namespace fw
