#include "log/ReadAhead.h"

#include <algorithm>
#include <cstring>

namespace fw {

ReadAhead::ReadAhead(ByteStream& stream, size_t blockSize) : stream_(stream), block_(blockSize) {}

size_t ReadAhead::Read(void* buffer, size_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < count) {
    if (at_ == end_) {
      at_ = 0;
      end_ = stream_.Read(block_.data(), block_.size());
      if (end_ == 0) break;
    }
    const size_t take = std::min(count - done, end_ - at_);
    std::memcpy(out + done, block_.data() + at_, take);
    at_ += take;
    done += take;
  }
  return done;
}

}  // namespace fw
