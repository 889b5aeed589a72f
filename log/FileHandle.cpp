#include "log/FileHandle.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace fw {

FileHandle::FileHandle(const std::string& path, Access access)
    : fd_(::open(path.c_str(), (access == Access::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC)) {}

FileHandle FileHandle::Create(const std::string& path, Creation creation) {
  int flags =
      O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (creation == Creation::Exclusive ? O_EXCL : O_TRUNC);
  return FileHandle(::open(path.c_str(), flags, 0644));
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void FileHandle::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool FileHandle::LockExclusive() const {
  return ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
}

int64_t FileHandle::Size() const {
  struct stat st {};
  return ::fstat(fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

size_t FileHandle::ReadAt(int64_t position, void* buffer, size_t count) const {
  size_t done = 0;
  while (done < count) {
    ssize_t n =
        ::pread(fd_, static_cast<char*>(buffer) + done, count - done, position + static_cast<int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

bool FileHandle::WriteAt(int64_t position, const void* buffer, size_t count) const {
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::pwrite(fd_, static_cast<const char*>(buffer) + done, count - done,
                         position + static_cast<int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool FileHandle::Truncate(int64_t length) const {
  return ::ftruncate(fd_, length) == 0;
}

void FileHandle::StartWriteback(int64_t position, int64_t count) const {
  ::sync_file_range(fd_, position, count, SYNC_FILE_RANGE_WRITE);
}

}  // namespace fw
