/*
 * Takes a non-blocking exclusive lock on a file in the station folder and holds it until
 * destruction.
 */
#include "station/StationLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace fw {

StationLock::StationLock(const std::filesystem::path& stationFolder) {
  const std::filesystem::path file = stationFolder / "Frostwarden.lock";
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return;
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    state_ = State::Held;
    return;
  }
  // errno is read before close, which may overwrite it.
  state_ = errno == EWOULDBLOCK ? State::Busy : State::Unavailable;
  ::close(fd_);
  fd_ = -1;
}

StationLock::~StationLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace fw
