#pragma once
// zlib for archive pieces: each piece is one complete zlib stream (window 15, memory level 8) of at most
// kPieceSize source bytes. One stream object serves every piece of an operation and is reset between
// pieces, which gives the same bytes as a fresh stream per piece without its set-up cost.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "log/ArchiveLayout.h"

struct z_stream_s;

namespace fw {

class PieceDeflater {
 public:
  // `level` as zlib takes it: 0 to 9, or -1 for zlib's default.
  explicit PieceDeflater(int level);
  ~PieceDeflater();
  PieceDeflater(const PieceDeflater&) = delete;
  PieceDeflater& operator=(const PieceDeflater&) = delete;

  // Compresses `count` bytes into `out` (kPieceSize bytes). A stream that does not fit gives a stored
  // piece: the payload is then the source bytes themselves. nullopt when zlib fails.
  std::optional<PieceHead> Pack(const uint8_t* source, size_t count, uint8_t* out);

 private:
  std::unique_ptr<z_stream_s> stream_;
  bool ready_ = false;
};

class PieceInflater {
 public:
  PieceInflater();
  ~PieceInflater();
  PieceInflater(const PieceInflater&) = delete;
  PieceInflater& operator=(const PieceInflater&) = delete;

  // Inflates one deflated payload into `out` (kPieceSize bytes) and returns the bytes produced; nullopt
  // unless the payload is one whole zlib stream that fits, checked by its Adler-32.
  std::optional<size_t> Unpack(const uint8_t* payload, size_t count, uint8_t* out);

 private:
  std::unique_ptr<z_stream_s> stream_;
  bool ready_ = false;
};

}  // namespace fw
