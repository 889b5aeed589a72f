#include "log/PieceBatch.h"

#include <cstdlib>

#include "log/BackupErrors.h"
#include "log/WorkPieces.h"

namespace fw {
namespace {

// About a megabyte of output: a thread start per batch costs nothing beside inflating it.
constexpr size_t kBatchPieces = 64;

}  // namespace

PieceBatch::PieceBatch()
    : slots_(kBatchPieces), places_(std::make_unique_for_overwrite<uint8_t[]>(kBatchPieces * kPieceSize)) {
  for (int core = 0; core < AvailableCores(); ++core)
    inflaters_.push_back(std::make_unique<PieceInflater>());
}

void PieceBatch::Read(ReadAhead& archive, int64_t remaining) {
  used_ = 0;
  nextToUnpack_ = 0;
  // Every piece gives at most kPieceSize bytes, so the member needs at least this many more.
  for (int64_t bound = 0; used_ < slots_.size() && bound < remaining; bound += kPieceSize) {
    Slot& slot = slots_[used_++];
    slot.code = 0;
    PieceHeadBytes headBytes;
    if (archive.Read(headBytes.data(), headBytes.size()) != headBytes.size()) {
      slot.code = kBfInvalidArchive;
      return;
    }
    slot.head = DecodePieceHead(headBytes);
    // The writer never declares more than a piece; a larger length means a damaged archive.
    const int64_t length = std::abs(int64_t{slot.head.Length});
    uint8_t* into = Place(used_ - 1);
    if (slot.head.Kind != kPieceStored) {
      slot.payload.resize(kPieceSize);
      into = slot.payload.data();
    }
    if (length > kPieceSize ||
        archive.Read(into, static_cast<size_t>(length)) != static_cast<size_t>(length)) {
      slot.code = kBfInvalidArchive;
      return;
    }
    slot.count = static_cast<size_t>(length);
  }
}

void PieceBatch::Unpack(int core) {
  PieceInflater& inflater = *inflaters_[static_cast<size_t>(core)];
  for (size_t i = nextToUnpack_++; i < used_; i = nextToUnpack_++) {
    Slot& slot = slots_[i];
    if (slot.code != 0 || slot.head.Kind == kPieceStored) continue;
    const std::optional<size_t> produced = inflater.Unpack(slot.payload.data(), slot.count, Place(i));
    if (produced)
      slot.count = *produced;
    else
      slot.code = kBfCompressionError;
  }
}

PieceBatch::Piece PieceBatch::At(size_t index) const {
  const Slot& slot = slots_[index];
  if (slot.code != 0) return {slot.code};
  return {0, Place(index), slot.count};
}

bool PieceBatch::Failed() const {
  for (size_t i = 0; i < used_; ++i)
    if (slots_[i].code != 0) return true;
  return false;
}

int64_t PieceBatch::Bytes() const {
  int64_t bytes = 0;
  for (size_t i = 0; i < used_; ++i)
    bytes += static_cast<int64_t>(slots_[i].count);
  return bytes;
}

}  // namespace fw
