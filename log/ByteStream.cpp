/*
 * Implements the archive's seekable streams over a file and over a byte vector. Both keep their
 * own position, which Read and Write advance by the bytes moved and Seek sets without comparing it
 * to the size. The file stream passes that position to each positioned read or write.
 */
#include "log/ByteStream.h"

#include <algorithm>
#include <cstring>

namespace fw {

FileByteStream::FileByteStream(const std::string& path, Mode mode)
    : file_(mode == ReadShared ? FileHandle(path, FileHandle::Access::Read)
                               : FileHandle::Create(path, FileHandle::Creation::Replace)) {}

size_t FileByteStream::Read(void* buffer, size_t count) {
  size_t done = file_.IsOpen() ? file_.ReadAt(position_, buffer, count) : 0;
  position_ += static_cast<int64_t>(done);
  return done;
}

size_t FileByteStream::Write(const void* buffer, size_t count) {
  // A failed write returns 0 and leaves the position alone, so a repeated call starts at the same
  // offset.
  if (!file_.IsOpen() || !file_.WriteAt(position_, buffer, count)) return 0;
  position_ += static_cast<int64_t>(count);
  // Archives and restored files are committed with an fsync; writing them back as they grow spreads that
  // wait over the work instead of leaving it all to the end.
  constexpr int64_t kWritebackStep = int64_t{8} << 20;
  // Counted from the last writeback, not per call: 1 MiB writes from offset 0 trigger it on the
  // eighth.
  if (position_ - writtenBack_ >= kWritebackStep) {
    file_.StartWriteback(writtenBack_, position_ - writtenBack_);
    writtenBack_ = position_;
  }
  return count;
}

bool FileByteStream::Seek(int64_t position) {
  if (!file_.IsOpen() || position < 0) return false;
  position_ = position;
  return true;
}

size_t MemoryByteStream::Read(void* buffer, size_t count) {
  // The position may lie past the end after a Seek or a shrinking SetSize; the subtraction below
  // would then go negative.
  if (position_ >= Size()) return 0;
  size_t done = std::min(count, static_cast<size_t>(Size() - position_));
  std::memcpy(buffer, bytes_.data() + position_, done);
  position_ += static_cast<int64_t>(done);
  return done;
}

size_t MemoryByteStream::Write(const void* buffer, size_t count) {
  if (count == 0) return 0;
  size_t end = static_cast<size_t>(position_) + count;
  // Writing past the end fills the gap with zeros; writing inside the data overwrites it and keeps
  // the size.
  if (end > bytes_.size()) bytes_.resize(end);
  std::memcpy(bytes_.data() + position_, buffer, count);
  position_ = static_cast<int64_t>(end);
  return count;
}

bool MemoryByteStream::Seek(int64_t position) {
  if (position < 0) return false;
  position_ = position;
  return true;
}

bool MemoryByteStream::SetSize(int64_t size) {
  if (size < 0) return false;
  bytes_.resize(static_cast<size_t>(size));
  return true;
}

}  // namespace fw
