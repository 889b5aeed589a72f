#include "log/SequentialReader.h"

#include <algorithm>

namespace fw {

SequentialReader::SequentialReader(const FileHandle& file, size_t blockSize)
    : file_(file), size_(file.Size()) {
  // A small file needs no more than itself.
  buffer_.resize(static_cast<size_t>(std::clamp<int64_t>(size_, 0, static_cast<int64_t>(blockSize))));
}

const uint8_t* SequentialReader::Refill(int64_t position, size_t count, size_t& available) {
  if (count > buffer_.size()) buffer_.resize(count);
  start_ = position;
  end_ = position + static_cast<int64_t>(file_.ReadAt(position, buffer_.data(), buffer_.size()));
  available = static_cast<size_t>(std::clamp<int64_t>(end_ - position, 0, static_cast<int64_t>(count)));
  return buffer_.data() + (position - start_);
}

}  // namespace fw
