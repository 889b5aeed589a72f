#pragma once
// The line to an emulated serial adapter in the same process, without a pseudo-terminal between: each
// write reaches the adapter as one packet at the rate set, its answers wait to be read, and a break resets
// it as a power-on does. For a benchmark, where a thread between them would only add noise.

#include <algorithm>
#include <memory>
#include <vector>

#include "net/serial/SerialLine.h"
#include "tools/emulators/AdapterEmulator.h"

namespace fw::emu {

class SerialCable : public SerialLine {
 public:
  explicit SerialCable(std::shared_ptr<AdapterEmulator> adapter) : adapter_(std::move(adapter)) {}

  bool SetBaud(int baud) override {
    baud_ = baud;
    return true;
  }
  bool Break() override {
    adapter_->PowerOn();
    return true;
  }
  void DropInput() override { answers_.clear(); }
  bool Write(std::span<const uint8_t> bytes) override {
    adapter_->Receive(bytes, baud_, answers_);
    return true;
  }
  size_t Read(std::span<uint8_t> bytes, int /*timeoutMs*/) override {
    const size_t count = std::min(bytes.size(), answers_.size());
    std::copy_n(answers_.begin(), count, bytes.begin());
    answers_.erase(answers_.begin(), answers_.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
  }
  bool Gone() const override { return false; }

 private:
  std::shared_ptr<AdapterEmulator> adapter_;
  int baud_ = 9600;
  std::vector<uint8_t> answers_;
};

}  // namespace fw::emu
