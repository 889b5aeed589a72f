#pragma once
// Reads a file front to back through one buffer small enough to stay in the cache, for passes that visit
// many small pieces in order.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "log/FileHandle.h"
#include "log/LargeBlocks.h"

namespace fw {

class SequentialReader {
 public:
  explicit SequentialReader(const FileHandle& file, size_t blockSize = size_t{256} << 10);

  // The bytes at `position`: `count` of them, or fewer where the file ends (`available` tells how many).
  // Positions should not go backwards, or the block is read again.
  const uint8_t* At(int64_t position, size_t count, size_t& available) {
    // Inline for the common case: a pass over a gigabyte log asks twice per record.
    if (position >= start_ && position + static_cast<int64_t>(count) <= end_) {
      available = count;
      return buffer_.data() + (position - start_);
    }
    return Refill(position, count, available);
  }
  int64_t FileSize() const { return size_; }

 private:
  const uint8_t* Refill(int64_t position, size_t count, size_t& available);

  const FileHandle& file_;
  LargeVector<uint8_t> buffer_;
  int64_t size_;
  int64_t start_ = 0, end_ = 0;  // file offsets of the buffered bytes
};

}  // namespace fw
