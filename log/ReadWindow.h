#pragma once
// Reads of items visited one after another in list order, served from one block read for many items: an
// export of a million items would otherwise cost millions of small reads. A list in file order or in its
// reverse (newest first) then reads every block once. For one pass over a file that does not change.

#include <cstdint>
#include <vector>

#include "log/FileHandle.h"

namespace fw {

class ReadWindow {
 public:
  explicit ReadWindow(const FileHandle& file, size_t blockSize = size_t{64} << 10);

  // As FileHandle::ReadAt: the bytes moved, fewer where the file ends.
  size_t ReadAt(int64_t position, void* buffer, size_t count);

 private:
  bool Holds(int64_t position, size_t count) const {
    return position >= start_ && position + static_cast<int64_t>(count) <= start_ + filled_;
  }

  const FileHandle& file_;
  std::vector<uint8_t> block_;
  int64_t start_ = 0, filled_ = 0;
  int64_t lastMiss_ = -1;
};

}  // namespace fw
