#pragma once
// Seekable byte streams for the archive: a file held by descriptor, or bytes in memory.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "log/FileHandle.h"

namespace fw {

class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Both return the bytes moved: fewer than asked at the end of the data or on a failure.
  virtual size_t Read(void* buffer, size_t count) = 0;
  virtual size_t Write(const void* buffer, size_t count) = 0;
  virtual bool Seek(int64_t position) = 0;
  virtual int64_t Position() const = 0;
  virtual int64_t Size() const = 0;
  virtual bool SetSize(int64_t size) = 0;
};

class FileByteStream : public ByteStream {
 public:
  enum Mode { ReadShared, CreateOrTruncate };
  // Check IsOpen(): a file that cannot be opened leaves the stream closed, and every call then fails.
  FileByteStream(const std::string& path, Mode mode);

  bool IsOpen() const { return file_.IsOpen(); }
  void Close() { file_.Close(); }

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  bool Seek(int64_t position) override;
  int64_t Position() const override { return position_; }
  int64_t Size() const override { return std::max<int64_t>(file_.Size(), 0); }
  bool SetSize(int64_t size) override { return size >= 0 && file_.Truncate(size); }

 private:
  FileHandle file_;
  int64_t position_ = 0;
  int64_t writtenBack_ = 0;  // where the writeback started by Write has reached
};

class MemoryByteStream : public ByteStream {
 public:
  MemoryByteStream() = default;
  explicit MemoryByteStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  const std::vector<uint8_t>& Bytes() const { return bytes_; }

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  bool Seek(int64_t position) override;
  int64_t Position() const override { return position_; }
  int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
  bool SetSize(int64_t size) override;

 private:
  std::vector<uint8_t> bytes_;
  int64_t position_ = 0;
};

}  // namespace fw
