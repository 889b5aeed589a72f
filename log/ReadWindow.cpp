#include "log/ReadWindow.h"

#include <algorithm>
#include <cstring>

namespace fw {

ReadWindow::ReadWindow(const FileHandle& file, size_t blockSize) : file_(file), block_(blockSize) {}

size_t ReadWindow::ReadAt(int64_t position, void* buffer, size_t count) {
  if (!Holds(position, count) && count <= block_.size()) {
    // The block reaches a little past the read on the side it came from, where the rest of the item lies,
    // and far ahead on the side the walk goes.
    const auto size = static_cast<int64_t>(block_.size());
    const int64_t margin = std::min<int64_t>(size / 8, size - static_cast<int64_t>(count));
    const bool backwards = lastMiss_ >= 0 && position < lastMiss_;
    start_ = std::max<int64_t>(
        backwards ? position + static_cast<int64_t>(count) + margin - size : position - margin, 0);
    filled_ = static_cast<int64_t>(file_.ReadAt(start_, block_.data(), block_.size()));
    lastMiss_ = position;
  }
  if (!Holds(position, count)) return file_.ReadAt(position, buffer, count);  // the file ends inside it
  std::memcpy(buffer, block_.data() + (position - start_), count);
  return count;
}

}  // namespace fw
