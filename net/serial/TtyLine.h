#pragma once
// A serial device opened for one adapter: raw 8N1 through termios, no modem control, opened exclusively
// (TIOCEXCL and an flock), so no other program can interleave bytes.

#include <memory>
#include <string>

#include "net/serial/SerialLine.h"

namespace fw {

class TtyLine : public SerialLine {
 public:
  // Null with the reason (for permission denied, the group that grants access) when it cannot be opened.
  static std::unique_ptr<TtyLine> Open(const std::string& path, std::string& problem);
  ~TtyLine() override;
  TtyLine(const TtyLine&) = delete;
  TtyLine& operator=(const TtyLine&) = delete;

  bool SetBaud(int baud) override;
  bool Break() override;
  void DropInput() override;
  bool Write(std::span<const uint8_t> bytes) override;
  size_t Read(std::span<uint8_t> bytes, int timeoutMs) override;
  bool Gone() const override { return gone_; }

 private:
  explicit TtyLine(int fd) : fd_(fd) {}
  bool Lost();

  int fd_;
  bool gone_ = false;
};

}  // namespace fw
