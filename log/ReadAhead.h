#pragma once
// Small reads from a byte stream served from one large read: a restore takes each piece's 5-byte head and
// its payload apart, and two system calls per piece cost more than inflating it. It reads past what the
// caller takes, so the stream's position is only meaningful again after a Seek.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "log/ByteStream.h"

namespace fw {

class ReadAhead {
 public:
  explicit ReadAhead(ByteStream& stream, size_t blockSize = size_t{1} << 20);
  // As ByteStream::Read: the bytes moved, fewer at the end of the data or on a failure.
  size_t Read(void* buffer, size_t count);

 private:
  ByteStream& stream_;
  std::vector<uint8_t> block_;
  size_t at_ = 0, end_ = 0;
};

}  // namespace fw
