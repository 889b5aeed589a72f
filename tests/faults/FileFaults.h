#pragma once
// A fault-injecting file layer for the tests of this program: the C library's write, pwrite, fwrite,
// fsync, rename and truncate calls are replaced by ones that count the calls made on files under a watched
// folder and let the n-th of a kind fail (an I/O error, a full disk, or a write of half the bytes). Calls on
// other files, and every call while nothing is watched, pass through unchanged.

#include <filesystem>

namespace fw::test {

enum class FileOp { Write, Sync, Rename, Truncate };
enum class Failure { IoError, DiskFull, ShortWrite };

class FileFaults {
 public:
  explicit FileFaults(const std::filesystem::path& folder);
  ~FileFaults();
  FileFaults(const FileFaults&) = delete;
  FileFaults& operator=(const FileFaults&) = delete;

  // From now on, the n-th call (1-based) of `op` fails as `how`; counts restart.
  void Arm(FileOp op, int n, Failure how);
  // Counts restart and nothing fails.
  void Disarm();
  int Count(FileOp op) const;
  bool Fired() const;
};

}  // namespace fw::test
