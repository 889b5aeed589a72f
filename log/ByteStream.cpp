#include "log/ByteStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace fw {

FileByteStream::FileByteStream(const std::string& path, Mode mode) {
  int flags = mode == ReadShared ? O_RDONLY : O_RDWR | O_CREAT | O_TRUNC;
  fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
}

FileByteStream::~FileByteStream() {
  Close();
}

bool FileByteStream::Close() {
  if (fd_ < 0) return true;
  bool closed = ::close(fd_) == 0;
  fd_ = -1;
  return closed;
}

size_t FileByteStream::Read(void* buffer, size_t count) {
  size_t done = 0;
  while (fd_ >= 0 && done < count) {
    ssize_t got = ::pread(fd_, static_cast<char*>(buffer) + done, count - done, position_);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
    position_ += got;
  }
  return done;
}

size_t FileByteStream::Write(const void* buffer, size_t count) {
  size_t done = 0;
  while (fd_ >= 0 && done < count) {
    ssize_t put = ::pwrite(fd_, static_cast<const char*>(buffer) + done, count - done, position_);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<size_t>(put);
    position_ += put;
  }
  return done;
}

bool FileByteStream::Seek(int64_t position) {
  if (fd_ < 0 || position < 0) return false;
  position_ = position;
  return true;
}

int64_t FileByteStream::Size() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return st.st_size;
}

bool FileByteStream::SetSize(int64_t size) {
  return fd_ >= 0 && size >= 0 && ::ftruncate(fd_, size) == 0;
}

size_t MemoryByteStream::Read(void* buffer, size_t count) {
  if (position_ >= Size()) return 0;
  size_t done = std::min(count, static_cast<size_t>(Size() - position_));
  std::memcpy(buffer, bytes_.data() + position_, done);
  position_ += static_cast<int64_t>(done);
  return done;
}

size_t MemoryByteStream::Write(const void* buffer, size_t count) {
  if (count == 0) return 0;
  size_t end = static_cast<size_t>(position_) + count;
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
