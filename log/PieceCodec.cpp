#include "log/PieceCodec.h"

#include <zlib.h>

namespace fw {
namespace {

constexpr int kWindowBits = 15;
constexpr int kMemoryLevel = 8;

void Attach(z_stream& stream, const uint8_t* in, size_t count, uint8_t* out) {
  stream.next_in = const_cast<Bytef*>(in);
  stream.avail_in = static_cast<uInt>(count);
  stream.next_out = out;
  stream.avail_out = kPieceSize;
}

}  // namespace

PieceDeflater::PieceDeflater(int level) : stream_(std::make_unique<z_stream>()) {
  ready_ =
      deflateInit2(stream_.get(), level, Z_DEFLATED, kWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) == Z_OK;
}

PieceDeflater::~PieceDeflater() {
  if (ready_) deflateEnd(stream_.get());
}

std::optional<PieceHead> PieceDeflater::Pack(const uint8_t* source, size_t count, uint8_t* out) {
  if (!ready_ || deflateReset(stream_.get()) != Z_OK) return std::nullopt;
  Attach(*stream_, source, count, out);
  switch (deflate(stream_.get(), Z_FINISH)) {
    case Z_STREAM_END:
      return PieceHead{static_cast<int32_t>(stream_->total_out), kPieceDeflated};
    case Z_OK:  // the stream would be longer than the piece
      return PieceHead{static_cast<int32_t>(count), kPieceStored};
    default:
      return std::nullopt;
  }
}

PieceInflater::PieceInflater() : stream_(std::make_unique<z_stream>()) {
  ready_ = inflateInit2(stream_.get(), kWindowBits) == Z_OK;
}

PieceInflater::~PieceInflater() {
  if (ready_) inflateEnd(stream_.get());
}

std::optional<size_t> PieceInflater::Unpack(const uint8_t* payload, size_t count, uint8_t* out) {
  if (!ready_ || inflateReset(stream_.get()) != Z_OK) return std::nullopt;
  Attach(*stream_, payload, count, out);
  // Anything short of the stream's end is a damaged piece: cut off, or more than a piece long.
  if (inflate(stream_.get(), Z_NO_FLUSH) != Z_STREAM_END) return std::nullopt;
  return static_cast<size_t>(stream_->total_out);
}

}  // namespace fw
