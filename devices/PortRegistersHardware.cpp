#include "devices/PortRegistersHardware.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fw {
namespace {

constexpr uint32_t kIoSpace = 0x10000;

// Opens and claims /dev/parportN; -1 when it cannot be had.
int ClaimParport(const std::string& name) {
  int fd = ::open(("/dev/" + name).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::ioctl(fd, PPCLAIM) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

HardwareRegisters::~HardwareRegisters() {
  for (auto& [address, fd] : parports_) {
    ::ioctl(fd, PPRELEASE);
    ::close(fd);
  }
  if (devPort_ >= 0) ::close(devPort_);
}

bool HardwareRegisters::Open() {
  devPort_ = ::open("/dev/port", O_RDWR | O_CLOEXEC);
  // The kernel names each parallel port's base address in /proc/sys/dev/parport/parportN/base-addr.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/sys/dev/parport", error)) {
    std::ifstream baseFile(entry.path() / "base-addr");
    uint32_t base = 0;
    if (!(baseFile >> base) || parports_.contains(base)) continue;
    if (int fd = ClaimParport(entry.path().filename().string()); fd >= 0) parports_[base] = fd;
  }
  return devPort_ >= 0 || !parports_.empty();
}

uint8_t HardwareRegisters::ReadByte(uint32_t address) {
  unsigned char value = 0;
  if (auto it = parports_.find(address); it != parports_.end()) {
    if (::ioctl(it->second, PPRDATA, &value) != 0) value = 0;
  } else if (devPort_ >= 0 && address < kIoSpace) {
    if (::pread(devPort_, &value, 1, address) != 1) value = 0;
  }
  return value;
}

void HardwareRegisters::WriteByte(uint32_t address, uint8_t value) {
  unsigned char byte = value;
  if (auto it = parports_.find(address); it != parports_.end()) {
    ::ioctl(it->second, PPWDATA, &byte);
  } else if (devPort_ >= 0 && address < kIoSpace) {
    [[maybe_unused]] auto written = ::pwrite(devPort_, &byte, 1, address);
  }
}

}  // namespace fw
