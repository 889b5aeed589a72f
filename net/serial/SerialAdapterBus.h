#pragma once
// What the serial adapters share: the line to the adapter, answers that must come within a few hundred
// milliseconds, and one resynchronisation after a failure, whose fault the call then reports.

#include <memory>
#include <string>

#include "net/OneWireBus.h"
#include "net/serial/SerialLine.h"

namespace fw {

class SerialAdapterBus : public OneWireBus {
 public:
  // Brings the adapter into a known state and checks that it answers as it should; false when no such
  // adapter is on the line.
  virtual bool Detect() = 0;
  // What the operator should know of the adapter found, such as a link slower than asked; empty for nothing.
  virtual std::string Notice() const { return {}; }
  BusFault TakeFault() override;

  static constexpr int kReplyTimeoutMs = 250;

 protected:
  explicit SerialAdapterBus(std::unique_ptr<SerialLine> line) : line_(std::move(line)) {}

  SerialLine& Line() { return *line_; }
  // Drops stale input, sends the bytes and reads as many answers as `in` holds; false when the line fails
  // or stays silent.
  bool Transfer(std::span<const uint8_t> out, std::span<uint8_t> in);
  // Transfer within a call: after a failure nothing more is sent until the fault is taken.
  bool Exchange(std::span<const uint8_t> out, std::span<uint8_t> in);
  // The adapter failed or answered wrongly: resynchronise it once. Always false.
  bool Fail();
  bool Faulted() const { return fault_ != BusFault::None; }

 private:
  std::unique_ptr<SerialLine> line_;
  BusFault fault_ = BusFault::None;
};

}  // namespace fw
