#pragma once
// A file that appears under its name only when complete. It is written under a temporary name beside the
// target (same folder, so the final rename cannot cross file systems) and renamed over the target by Commit;
// otherwise the temporary file is removed and an existing target stays as it was.

#include <string>

namespace fw {

class ExportTarget {
 public:
  explicit ExportTarget(std::string fileName);
  ExportTarget(const ExportTarget&) = delete;
  ExportTarget& operator=(const ExportTarget&) = delete;
  ~ExportTarget();

  bool IsOpen() const { return fd_ >= 0; }
  // Whether the temporary file was made (it stays, closed or not, until Commit or destruction).
  bool IsCreated() const { return !temporary_.empty(); }
  int Descriptor() const { return fd_; }
  const std::string& TemporaryName() const { return temporary_; }
  // Writes all of `size` bytes, retrying short writes; false on any failure.
  bool Write(const void* data, size_t size);
  // Closes the descriptor (a writer that goes by the temporary name keeps the file closed).
  bool Close();
  bool Commit();

 private:
  bool Sync() const;

  std::string fileName_;
  std::string temporary_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace fw
