#include "log/PieceLookahead.h"

#include <cstring>
#include <thread>

namespace fw {

PieceLookahead::PieceLookahead(int level) : deflater_(level), input_(kPieceSize), output_(kPieceSize) {}

PieceLookahead::~PieceLookahead() {
  if (job_.valid()) job_.wait();
}

bool PieceLookahead::Available() {
  return std::thread::hardware_concurrency() > 1;
}

void PieceLookahead::Start(ByteStream& source, size_t count) {
  const int64_t position = source.Position();
  count_ = source.Read(input_.data(), std::min<size_t>(count, kPieceSize));
  source.Seek(position);
  if (count_ == 0) return;
  job_ = std::async(std::launch::async,
                    [this] { return deflater_.Pack(input_.data(), count_, output_.data()); });
}

std::optional<PieceHead> PieceLookahead::Take(const uint8_t* source, size_t count, uint8_t* out) {
  if (!job_.valid()) return std::nullopt;
  std::optional<PieceHead> head = job_.get();
  if (!head || count != count_ || std::memcmp(source, input_.data(), count) != 0) return std::nullopt;
  if (head->Kind == kPieceDeflated) std::memcpy(out, output_.data(), static_cast<size_t>(head->Length));
  return head;
}

}  // namespace fw
