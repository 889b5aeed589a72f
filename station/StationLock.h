#pragma once
// One station at a time on a station folder: whatever runs it (the window, `monitor`) or changes its lists
// (`search`, `sensors`) holds an advisory lock on a file in the folder for as long as it does. The lock
// goes with the process, so a station that ended abnormally leaves nothing behind.

#include <filesystem>

namespace fw {

class StationLock {
 public:
  enum class State { Held, Busy, Unavailable };

  // Tries once, without waiting.
  explicit StationLock(const std::filesystem::path& stationFolder);
  ~StationLock();
  StationLock(const StationLock&) = delete;
  StationLock& operator=(const StationLock&) = delete;

  // Busy: someone else holds it. Unavailable: the lock file cannot be made (a read-only folder).
  State Taken() const { return state_; }

 private:
  int fd_ = -1;
  State state_ = State::Unavailable;
};

}  // namespace fw
