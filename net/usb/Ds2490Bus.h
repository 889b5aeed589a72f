#pragma once
// The DS1490 adapter: a DS2490 USB 1-Wire bridge. Each operation is a communication command as a vendor
// request, its bytes through the bulk endpoints, and the status packets on the interrupt endpoint telling
// when it is done and how it went. A failed transfer or an error in the results brings the chip back in
// step (endpoint halts cleared, execution halted, the chip reset and set up again) and the call reports it.

#include <memory>
#include <optional>

#include "net/OneWireBus.h"
#include "net/usb/Ds2490Protocol.h"
#include "net/usb/UsbTransport.h"

namespace fw {

class Ds2490Bus : public OneWireBus {
 public:
  explicit Ds2490Bus(std::unique_ptr<UsbTransport> usb) : usb_(std::move(usb)) {}

  // Clears any halt left on its endpoints, resets the chip and sets it up (standard speed, a strong pull-up
  // that lasts until ended); false when nothing answers as a DS2490 does.
  bool Detect();

  ResetAnswer Reset() override;
  bool TouchBit(bool bit) override;
  void SetPowerLevel(PowerLevel level) override;
  uint8_t TouchByte(uint8_t byte) override;
  void Block(std::span<uint8_t> bytes) override;
  std::array<SearchTriplet, 64> SearchPass(const std::array<uint8_t, 8>& wanted) override;
  uint8_t TouchBytePower(uint8_t byte) override;
  BusFault TakeFault() override;

  static constexpr int kTimeoutMs = 1000;
  // Status packets (one a millisecond) to wait for a command: the longest, a 64-byte block, takes about
  // 40 ms.
  static constexpr int kMaxPolls = 500;
  // Status packets to wait for the strong pull-up to let go after a halt: some 300 ms, as OWFS waits.
  static constexpr int kPullUpEndPolls = 300;

 private:
  struct Reply {
    uint8_t resultFlags = 0;
    size_t count = 0;  // bytes read into `in`
  };
  // Sends `out` to the chip's data FIFO, runs the command at once, waits until the chip is done and has
  // `expected` bytes for the host (or reports a result instead), and reads up to `in.size()` bytes of what
  // it read from the 1-Wire. Null after a failure, which is then handled.
  std::optional<Reply> Run(uint16_t command, uint16_t index, std::span<const uint8_t> out,
                           std::span<uint8_t> in, size_t expected);
  // Run for bit and byte I/O, whose reply fills `in` exactly; false after a failure.
  bool Exchange(uint16_t command, uint16_t index, std::span<const uint8_t> out, std::span<uint8_t> in);
  UsbStatus Send(uint8_t request, uint16_t value, uint16_t index);
  // The next status packet; a packet no DS2490 sends, or one telling that a request was dropped, is an
  // error.
  UsbStatus NextStatus(ds2490::Status& status);
  UsbStatus AwaitDone(ds2490::Status& done, size_t expected);
  // The chip failed: a gone device stays gone, anything else is recovered once. Always false.
  bool Fail(UsbStatus why);
  bool EndPullUp();
  // Keeps the search command when it is the first byte after a reset: the search access sends its own.
  void Sent(std::span<const uint8_t> bytes);

  std::unique_ptr<UsbTransport> usb_;
  BusFault fault_ = BusFault::None;
  bool pullUp_ = false;
  bool afterReset_ = false;
  std::optional<uint8_t> searchCommand_;
};

}  // namespace fw
