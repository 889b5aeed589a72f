#include "devices/PcSpeakerDevice.h"

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace fw {
namespace {

bool CanTone(int fd) {
  unsigned long sounds = 0;
  return ::ioctl(fd, EVIOCGBIT(EV_SND, sizeof sounds), &sounds) >= 0 && (sounds & (1UL << SND_TONE));
}

// The pcspkr driver's node by its stable path first, then any event node that can sound a tone.
std::vector<std::filesystem::path> Candidates() {
  std::vector<std::filesystem::path> paths;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/input/by-path", error))
    if (entry.path().filename().string().find("pcspkr") != std::string::npos) paths.push_back(entry.path());
  for (const auto& entry : std::filesystem::directory_iterator("/dev/input", error))
    if (entry.path().filename().string().starts_with("event")) paths.push_back(entry.path());
  return paths;
}

}  // namespace

std::unique_ptr<PcSpeakerDevice> PcSpeakerDevice::Open() {
  for (const auto& path : Candidates()) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    if (CanTone(fd)) return std::unique_ptr<PcSpeakerDevice>(new PcSpeakerDevice(fd));
    ::close(fd);
  }
  return nullptr;
}

PcSpeakerDevice::~PcSpeakerDevice() {
  Sound(0);
  ::close(fd_);
}

void PcSpeakerDevice::Sound(uint32_t hz) {
  input_event event{};
  event.type = EV_SND;
  event.code = SND_TONE;
  event.value = hz > INT_MAX ? INT_MAX : static_cast<int>(hz);
  [[maybe_unused]] auto written = ::write(fd_, &event, sizeof event);
}

}  // namespace fw
