#pragma once
// The byte pipe to a serial adapter: what the adapter backends need of a tty, so that a test or a fuzzer
// can hand them another one.

#include <cstddef>
#include <cstdint>
#include <span>

namespace fw {

class SerialLine {
 public:
  virtual ~SerialLine() = default;

  virtual bool SetBaud(int baud) = 0;
  // Holds the line low long enough to reset an adapter chip, and lets it settle.
  virtual bool Break() = 0;
  // Drops whatever arrived and was not read yet.
  virtual void DropInput() = 0;
  virtual bool Write(std::span<const uint8_t> bytes) = 0;
  // Fills the buffer, or stops early when nothing arrives for timeoutMs or the line is gone; the count read.
  virtual size_t Read(std::span<uint8_t> bytes, int timeoutMs) = 0;
  // The device went away (unplugged, hung up); nothing more will pass.
  virtual bool Gone() const = 0;
};

}  // namespace fw
