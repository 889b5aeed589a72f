#include "tools/emulators/PtyAdapter.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace fw::emu {
namespace {

int BaudOf(speed_t speed) {
  switch (speed) {
    case B19200:
      return 19200;
    case B57600:
      return 57600;
    case B115200:
      return 115200;
    default:
      return 9600;
  }
}

// While nobody holds the terminal, look for a new opener this often.
constexpr int kIdlePollMs = 5;

}  // namespace

std::unique_ptr<PtyAdapter> PtyAdapter::Start(std::unique_ptr<AdapterEmulator> emulator,
                                              std::string& problem) {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[128] = {};
  termios tio{};
  int wake[2] = {-1, -1};
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
      ::ptsname_r(master, name, sizeof name) != 0 || ::tcgetattr(master, &tio) != 0 ||
      ::pipe2(wake, O_CLOEXEC) != 0) {
    problem = std::string("no pseudo-terminal: ") + std::strerror(errno);
    if (master >= 0) ::close(master);
    return nullptr;
  }
  // Raw from the start, so that nothing is echoed or translated before the host sets its own mode.
  ::cfmakeraw(&tio);
  ::tcsetattr(master, TCSANOW, &tio);
  return std::unique_ptr<PtyAdapter>(new PtyAdapter(std::move(emulator), master, wake, name));
}

PtyAdapter::PtyAdapter(std::unique_ptr<AdapterEmulator> emulator, int master, int wake[2], std::string path)
    : emulator_(std::move(emulator)),
      master_(master),
      wakeRead_(wake[0]),
      wakeWrite_(wake[1]),
      path_(std::move(path)),
      thread_([this] { Serve(); }) {}

PtyAdapter::~PtyAdapter() {
  Unplug();
  ::close(wakeRead_);
  ::close(wakeWrite_);
}

void PtyAdapter::Unplug() {
  if (master_ < 0) return;
  const char stop = 1;
  (void)!::write(wakeWrite_, &stop, 1);
  thread_.join();
  ::close(master_);
  master_ = -1;
}

void PtyAdapter::Serve() {
  std::vector<uint8_t> in(4096), out;
  bool hungUp = false;
  for (;;) {
    if (hungUp) {
      pollfd wake{wakeRead_, POLLIN, 0};
      if (::poll(&wake, 1, kIdlePollMs) > 0) return;
    }
    std::array<pollfd, 2> fds = {pollfd{master_, POLLIN, 0}, pollfd{wakeRead_, POLLIN, 0}};
    if (::poll(fds.data(), fds.size(), hungUp ? 0 : -1) < 0 && errno != EINTR) return;
    if (fds[1].revents) return;
    if (fds[0].revents & POLLIN) {
      ssize_t n = ::read(master_, in.data(), in.size());
      if (n > 0) {
        hungUp = false;
        termios tio{};
        ::tcgetattr(master_, &tio);  // the terminal's settings, as the host made them
        out.clear();
        emulator_->Receive({in.data(), static_cast<size_t>(n)}, BaudOf(::cfgetospeed(&tio)), out);
        for (size_t done = 0; done < out.size();) {
          ssize_t written = ::write(master_, out.data() + done, out.size() - done);
          if (written <= 0) break;
          done += static_cast<size_t>(written);
        }
        continue;
      }
    }
    if ((fds[0].revents & (POLLHUP | POLLERR)) && !hungUp) {
      hungUp = true;  // the host closed the port: the adapter loses its power
      emulator_->PowerOn();
    }
  }
}

}  // namespace fw::emu
