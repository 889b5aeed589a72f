#pragma once
// A serial line whose answers are the fuzzer's bytes, in order; once they run out it stays silent.

#include <algorithm>
#include <span>

#include "net/serial/SerialLine.h"

namespace fw {

class ScriptedLine : public SerialLine {
 public:
  explicit ScriptedLine(std::span<const uint8_t> answers) : answers_(answers) {}

  bool SetBaud(int /*baud*/) override { return true; }
  bool Break() override { return true; }
  void DropInput() override {}
  bool Write(std::span<const uint8_t> /*bytes*/) override { return true; }
  size_t Read(std::span<uint8_t> bytes, int /*timeoutMs*/) override {
    const size_t count = std::min(bytes.size(), answers_.size());
    std::copy_n(answers_.begin(), count, bytes.begin());
    answers_ = answers_.subspan(count);
    return count;
  }
  bool Gone() const override { return false; }
  bool Exhausted() const { return answers_.empty(); }

 private:
  std::span<const uint8_t> answers_;
};

}  // namespace fw
