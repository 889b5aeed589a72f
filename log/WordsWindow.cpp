#include "log/WordsWindow.h"

#include <algorithm>
#include <cstring>

#include "log/LogItems.h"

namespace fw {

WordsWindow::WordsWindow(const FileHandle& file, size_t blockSize) : file_(file), block_(blockSize) {}

void WordsWindow::Read(int64_t position, std::vector<int16_t>& data) {
  const size_t bytes = data.size() * sizeof(int16_t);
  if (position < kLogHeaderSize) return ReadItemData(file_, position, data);
  if (!Holds(position, bytes) && bytes <= block_.size()) {
    // Walking backwards, the block ends at this item, so the items before it come from it too.
    const auto size = static_cast<int64_t>(block_.size());
    const bool backwards = lastMiss_ >= 0 && position < lastMiss_;
    start_ = backwards ? std::max<int64_t>(position + static_cast<int64_t>(bytes) - size, 0) : position;
    filled_ = static_cast<int64_t>(file_.ReadAt(start_, block_.data(), block_.size()));
    lastMiss_ = position;
  }
  if (Holds(position, bytes))
    std::memcpy(data.data(), block_.data() + (position - start_), bytes);
  else  // the file ends inside the words, or they do not fit a block
    ReadItemData(file_, position, data);
}

}  // namespace fw
