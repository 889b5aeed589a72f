#pragma once
// The "BF1.0" archive on disk: the 56-byte header, the 20-byte entry of a member and the 5-byte head of a
// piece, all little-endian.

#include <array>
#include <cstdint>

namespace fw {

inline constexpr int kArchiveHeaderSize = 56;
inline constexpr int kArchiveEntrySize = 20;
inline constexpr int kPieceHeadSize = 5;
inline constexpr int kPieceSize = 16384;
inline constexpr std::array<uint8_t, 6> kArchiveSignature = {5, 'B', 'F', '1', '.', '0'};

// Piece kinds.
inline constexpr uint8_t kPieceStored = 0;
inline constexpr uint8_t kPieceDeflated = 1;

// One member's entry in the table.
struct TAttrRec {
  uint32_t Time = 0;  // MS-DOS packed local date and time of the last write
  uint32_t Attr = 0;  // 0x20 archive, 0x01 read-only
  int32_t Size = 0;
  int32_t PackedSize = 0;  // including every piece's head
  int32_t Offset = 0;      // of the first piece, from the start of the archive
};

// The summary every header read fills: the header's fields from offset 24 on.
struct TArchiveInfo {
  int32_t CompressionLevel = 0;  // ordinal of the level the archive was packed with
  int32_t ArchiveSize = 0;
  int32_t SourceSize = 0;
  int32_t UserParam = 0;
  double Created = 0;  // days since 30 December 1899, local time
  float Ratio = 0;     // packed bytes over source bytes
};

struct TArchiveHeader {
  std::array<uint8_t, 6> Signature{};
  int32_t TitleLength = 0;
  int32_t ListOffset = 0;
  int32_t TableOffset = 0;
  int32_t DataOffset = 0;
  TArchiveInfo Summary;
};

using ArchiveHeaderBytes = std::array<uint8_t, kArchiveHeaderSize>;
using ArchiveEntryBytes = std::array<uint8_t, kArchiveEntrySize>;
using PieceHeadBytes = std::array<uint8_t, kPieceHeadSize>;

ArchiveHeaderBytes EncodeArchiveHeader(const TArchiveHeader& header);
TArchiveHeader DecodeArchiveHeader(const ArchiveHeaderBytes& bytes);
ArchiveEntryBytes EncodeArchiveEntry(const TAttrRec& entry);
TAttrRec DecodeArchiveEntry(const ArchiveEntryBytes& bytes);

struct PieceHead {
  int32_t Length = 0;  // as stored; readers take its absolute value
  uint8_t Kind = kPieceStored;
};
PieceHeadBytes EncodePieceHead(const PieceHead& head);
PieceHead DecodePieceHead(const PieceHeadBytes& bytes);

}  // namespace fw
