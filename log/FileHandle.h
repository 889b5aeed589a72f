#pragma once
// An open file descriptor with positioned reads and writes that retry until done.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fw {

class FileHandle {
 public:
  enum class Access { Read, ReadWrite };

  FileHandle() = default;
  FileHandle(const std::string& path, Access access);
  // A new file for writing: Exclusive fails when the path exists, Replace empties an existing file.
  enum class Creation { Exclusive, Replace };
  static FileHandle Create(const std::string& path, Creation creation);
  FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { Close(); }

  bool IsOpen() const { return fd_ >= 0; }
  void Close();
  // No other holder of an exclusive lock may exist; fails at once instead of waiting.
  bool LockExclusive() const;
  int64_t Size() const;
  // Bytes read, fewer at the end of the file; 0 on error.
  size_t ReadAt(int64_t position, void* buffer, size_t count) const;
  // True only when every byte was written.
  bool WriteAt(int64_t position, const void* buffer, size_t count) const;
  bool Truncate(int64_t length) const;
  // Lets the kernel start writing these bytes to disk without waiting for it; advice only, so a later
  // fsync still decides whether they are safe, but it finds less left to do.
  void StartWriteback(int64_t position, int64_t count) const;

 private:
  explicit FileHandle(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace fw
