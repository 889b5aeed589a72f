#pragma once
// The pieces of one archive member read ahead in batches and inflated on every core, an inflater per
// core. Each piece's bytes have a place of their own in one block, so whole pieces lie back to back and the
// caller writes them with one call; it still fires the progress event and tests cancel after each piece in
// order, so the file and the events are those of one piece at a time. A batch never reads further than
// the pieces the member can still need, and a read error waits at its place in the batch.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "log/PieceCodec.h"
#include "log/ReadAhead.h"

namespace fw {

class PieceBatch {
 public:
  PieceBatch();

  struct Piece {
    int code = 0;  // a result code that ends the restore at this piece, or 0
    const uint8_t* data = nullptr;
    size_t count = 0;
  };

  // Reads the next pieces of a member that has `remaining` bytes still to come (none when it has none).
  void Read(ReadAhead& archive, int64_t remaining);
  // Inflates pieces not yet taken by another core; every core in 0..Cores()-1 may call it at once.
  void Unpack(int core);
  int Cores() const { return static_cast<int>(inflaters_.size()); }

  size_t Count() const { return used_; }
  Piece At(size_t index) const;
  // Once unpacked: whether a piece failed, and the bytes the pieces give.
  bool Failed() const;
  int64_t Bytes() const;

 private:
  struct Slot {
    int code = 0;
    PieceHead head;
    std::vector<uint8_t> payload;  // of a deflated piece
    size_t count = 0;
  };
  uint8_t* Place(size_t index) const { return places_.get() + index * kPieceSize; }

  std::vector<Slot> slots_;
  // kPieceSize bytes for each slot: a stored piece as read, the others inflated.
  std::unique_ptr<uint8_t[]> places_;
  size_t used_ = 0;
  std::atomic<size_t> nextToUnpack_ = 0;
  std::vector<std::unique_ptr<PieceInflater>> inflaters_;
};

}  // namespace fw
