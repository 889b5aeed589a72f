#include "log/ExportTarget.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace fw {

namespace {

std::string RandomSuffix() {
  thread_local std::mt19937 random{std::random_device{}()};
  char text[16];
  std::snprintf(text, sizeof text, ".~%08x", static_cast<unsigned>(random()));
  return text;
}

}  // namespace

ExportTarget::ExportTarget(std::string fileName) : fileName_(std::move(fileName)) {
  if (fileName_.empty()) return;
  // Exclusive creation with a fresh name: nothing planted beside the target is ever written through.
  for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
    temporary_ = fileName_ + RandomSuffix();
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) temporary_.clear();
}

ExportTarget::~ExportTarget() {
  Close();
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

bool ExportTarget::Write(const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0 && fd_ >= 0) {
    const ssize_t n = ::write(fd_, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return size == 0;
}

bool ExportTarget::Close() {
  if (fd_ < 0) return true;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  return closed;
}

bool ExportTarget::Sync() const {
  if (fd_ >= 0) return ::fsync(fd_) == 0;
  // Written by its temporary name: synced through a descriptor of its own.
  const int fd = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced;
}

bool ExportTarget::Commit() {
  // On disk before it takes the target's name, so a crash never leaves an empty file there.
  if (temporary_.empty() || !Sync() || !Close()) return false;
  committed_ = ::rename(temporary_.c_str(), fileName_.c_str()) == 0;
  return committed_;
}

}  // namespace fw
