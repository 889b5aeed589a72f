#pragma once
// Packing on a second core. While the packing loop compresses, writes and announces one piece, the next
// piece is compressed on another thread. The loop takes that result only when the source still holds
// the same bytes once it reads them itself, so the archive, the events and cancel are exactly those of
// the one-piece-at-a-time loop.

#include <cstddef>
#include <cstdint>
#include <future>
#include <optional>
#include <vector>

#include "log/ByteStream.h"
#include "log/PieceCodec.h"

namespace fw {

class PieceLookahead {
 public:
  explicit PieceLookahead(int level);
  ~PieceLookahead();
  PieceLookahead(const PieceLookahead&) = delete;
  PieceLookahead& operator=(const PieceLookahead&) = delete;

  // Whether a second core is there to use.
  static bool Available();

  // Reads up to `count` bytes at the source's position, leaving the position where it was, and starts
  // compressing them.
  void Start(ByteStream& source, size_t count);
  // The compressed piece for exactly these bytes (its payload copied to `out`, kPieceSize bytes), or
  // nullopt when none was started for them; then the caller compresses them itself.
  std::optional<PieceHead> Take(const uint8_t* source, size_t count, uint8_t* out);

 private:
  PieceDeflater deflater_;
  std::vector<uint8_t> input_, output_;
  size_t count_ = 0;
  std::future<std::optional<PieceHead>> job_;
};

}  // namespace fw
