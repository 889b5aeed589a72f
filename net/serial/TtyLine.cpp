#include "net/serial/TtyLine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace fw {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWriteTimeoutMs = 300;

speed_t SpeedOf(int baud) {
  switch (baud) {
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    default:
      return B0;
  }
}

std::string OpenFailure(const std::string& path, int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "permission denied on " + path +
             ": serial ports belong to the group 'dialout'; join it (sudo usermod -aG dialout $USER) and "
             "log in again";
    case EBUSY:
      return path + " is in use by another program";
    case ENOENT:
      return path + " does not exist (is the adapter plugged in?)";
    default:
      return path + ": " + std::strerror(error);
  }
}

int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

std::unique_ptr<TtyLine> TtyLine::Open(const std::string& path, std::string& problem) {
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    problem = OpenFailure(path, errno);
    return nullptr;
  }
  std::unique_ptr<TtyLine> line(new TtyLine(fd));
  termios tio{};
  if (!::isatty(fd) || ::tcgetattr(fd, &tio) != 0) {
    problem = path + " is not a serial device";
    return nullptr;
  }
  // Both locks: TIOCEXCL keeps others from opening the tty, the flock tells programs that check it.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    problem = path + " is in use by another program";
    return nullptr;
  }
  ::ioctl(fd, TIOCEXCL);
  ::cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  tio.c_cflag &= ~(CRTSCTS | CSTOPB | PARENB);
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 1;  // with O_NONBLOCK: EAGAIN while silent, 0 only on a hang-up
  tio.c_cc[VTIME] = 0;
  ::cfsetispeed(&tio, B9600);
  ::cfsetospeed(&tio, B9600);
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
    problem = path + ": " + std::strerror(errno);
    return nullptr;
  }
  // A passive adapter draws its power from DTR and RTS.
  int lines = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(fd, TIOCMBIS, &lines);
  ::tcflush(fd, TCIOFLUSH);
  return line;
}

TtyLine::~TtyLine() {
  ::close(fd_);
}

bool TtyLine::Lost() {
  gone_ = true;
  return false;
}

bool TtyLine::SetBaud(int baud) {
  termios tio{};
  const speed_t speed = SpeedOf(baud);
  if (gone_ || speed == B0) return false;
  if (::tcgetattr(fd_, &tio) != 0) return Lost();
  ::cfsetispeed(&tio, speed);
  ::cfsetospeed(&tio, speed);
  // What was written still leaves at the rate it was meant for.
  return ::tcsetattr(fd_, TCSADRAIN, &tio) == 0 || Lost();
}

bool TtyLine::Break() {
  if (gone_) return false;
  if (::tcsendbreak(fd_, 0) != 0) return Lost();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the line settles, a chip wakes up
  return true;
}

void TtyLine::DropInput() {
  if (!gone_) ::tcflush(fd_, TCIFLUSH);
}

bool TtyLine::Write(std::span<const uint8_t> bytes) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
  size_t done = 0;
  while (!gone_ && done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return Lost();
    pollfd p{fd_, POLLOUT, 0};
    int left = RemainingMs(deadline);
    if (left == 0 || ::poll(&p, 1, left) <= 0) return false;
    if (p.revents & (POLLHUP | POLLERR)) return Lost();
  }
  return !gone_;
}

size_t TtyLine::Read(std::span<uint8_t> bytes, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  size_t done = 0;
  while (!gone_ && done < bytes.size()) {
    ssize_t n = ::read(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      // Silence counts from the last byte: a long answer at a slow rate is still an answer.
      deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
      continue;
    }
    if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      Lost();
      break;
    }
    pollfd p{fd_, POLLIN, 0};
    int left = RemainingMs(deadline);
    if (left == 0) break;
    int ready = ::poll(&p, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    if ((p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLIN)) Lost();
  }
  return done;
}

}  // namespace fw
