#include "tests/faults/FileFaults.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>

namespace fw::test {
namespace {

struct State {
  std::string folder;  // empty: nothing watched
  std::array<int, 4> counts{};
  FileOp armedOp = FileOp::Write;
  int armedAt = 0;  // 0: nothing armed
  Failure how = Failure::IoError;
  bool fired = false;
};

State& Faults() {
  static State state;
  return state;
}

template <class F>
F Real(const char* name) {
  void* symbol = ::dlsym(RTLD_NEXT, name);
  if (!symbol) std::abort();
  return reinterpret_cast<F>(symbol);
}

bool Watched(const char* path) {
  const std::string& folder = Faults().folder;
  if (folder.empty() || !path) return false;
  const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
  return absolute.compare(0, folder.size(), folder) == 0;
}

bool WatchedFd(int fd) {
  if (Faults().folder.empty() || fd <= STDERR_FILENO) return false;
  std::array<char, 4096> target{};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), target.data(), target.size() - 1);
  return n > 0 && Watched(target.data());
}

// Whether this call of `op` is the one to fail.
bool Strikes(FileOp op) {
  State& s = Faults();
  const int n = ++s.counts[static_cast<size_t>(op)];
  if (s.armedAt == 0 || s.armedOp != op || n != s.armedAt) return false;
  s.fired = true;
  return true;
}

int Refuse() {
  errno = Faults().how == Failure::DiskFull ? ENOSPC : EIO;
  return -1;
}

// A write of `count` bytes through `real`: whole, half of it, or refused.
template <class Write>
ssize_t Written(bool watched, size_t count, Write&& real) {
  if (!watched || !Strikes(FileOp::Write)) return real(count);
  if (Faults().how == Failure::ShortWrite && count > 1) return real(count / 2);
  return Refuse();
}

}  // namespace

FileFaults::FileFaults(const std::filesystem::path& folder) {
  Faults() = State{};
  Faults().folder = std::filesystem::absolute(folder).lexically_normal().string();
}

FileFaults::~FileFaults() {
  Faults() = State{};
}

void FileFaults::Arm(FileOp op, int n, Failure how) {
  State& s = Faults();
  s.counts = {};
  s.armedOp = op;
  s.armedAt = n;
  s.how = how;
  s.fired = false;
}

void FileFaults::Disarm() {
  Arm(FileOp::Write, 0, Failure::IoError);
}

int FileFaults::Count(FileOp op) const {
  return Faults().counts[static_cast<size_t>(op)];
}

bool FileFaults::Fired() const {
  return Faults().fired;
}

}  // namespace fw::test

using fw::test::FileOp;

extern "C" {

ssize_t write(int fd, const void* buffer, size_t count) {
  static auto real = fw::test::Real<ssize_t (*)(int, const void*, size_t)>("write");
  return fw::test::Written(fw::test::WatchedFd(fd), count, [&](size_t n) { return real(fd, buffer, n); });
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  static auto real = fw::test::Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  return fw::test::Written(fw::test::WatchedFd(fd), count,
                           [&](size_t n) { return real(fd, buffer, n, offset); });
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off64_t offset) {
  static auto real = fw::test::Real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  return fw::test::Written(fw::test::WatchedFd(fd), count,
                           [&](size_t n) { return real(fd, buffer, n, offset); });
}

size_t fwrite(const void* buffer, size_t size, size_t items, FILE* stream) {
  static auto real = fw::test::Real<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite");
  if (size == 0 || items == 0 || !fw::test::WatchedFd(::fileno(stream)) || !fw::test::Strikes(FileOp::Write))
    return real(buffer, size, items, stream);
  if (fw::test::Faults().how == fw::test::Failure::ShortWrite && items > 1)
    return real(buffer, size, items / 2, stream);
  fw::test::Refuse();
  return 0;
}

int fsync(int fd) {
  static auto real = fw::test::Real<int (*)(int)>("fsync");
  if (fw::test::WatchedFd(fd) && fw::test::Strikes(FileOp::Sync)) return fw::test::Refuse();
  return real(fd);
}

int fdatasync(int fd) {
  static auto real = fw::test::Real<int (*)(int)>("fdatasync");
  if (fw::test::WatchedFd(fd) && fw::test::Strikes(FileOp::Sync)) return fw::test::Refuse();
  return real(fd);
}

int rename(const char* from, const char* to) {
  static auto real = fw::test::Real<int (*)(const char*, const char*)>("rename");
  if ((fw::test::Watched(from) || fw::test::Watched(to)) && fw::test::Strikes(FileOp::Rename))
    return fw::test::Refuse();
  return real(from, to);
}

int ftruncate(int fd, off_t length) {
  static auto real = fw::test::Real<int (*)(int, off_t)>("ftruncate");
  if (fw::test::WatchedFd(fd) && fw::test::Strikes(FileOp::Truncate)) return fw::test::Refuse();
  return real(fd, length);
}

int ftruncate64(int fd, off64_t length) {
  static auto real = fw::test::Real<int (*)(int, off64_t)>("ftruncate64");
  if (fw::test::WatchedFd(fd) && fw::test::Strikes(FileOp::Truncate)) return fw::test::Refuse();
  return real(fd, length);
}

}  // extern "C"
