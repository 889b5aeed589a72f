#pragma once
// The time an emulated adapter's traffic takes, as modelled: the link to the host (a UART, or full-speed
// USB in 1 ms frames) and the 1-Wire behind it, at standard speed. Beside it the 1-Wire limit: what the same
// resets and time slots need on the wire alone, which no adapter can beat. Microseconds; the clock moves only
// with traffic, so the host's own waits (a conversion) are no part of it.

#include <algorithm>
#include <cmath>

namespace fw::emu {

inline constexpr double kResetUs = 960.0;  // the reset pulse of 480 µs, then 480 µs for the presence pulse
inline constexpr double kSlotUs = 65.0;    // a time slot of 60 µs and its recovery
inline constexpr double kUsbFrameUs = 1000.0;  // a full-speed USB frame

class BusClock {
 public:
  // When the host holds every answer so far.
  double Now() const { return std::max(linkFree_, answered_); }
  double Limit() const { return resets_ * kResetUs + slots_ * kSlotUs; }
  int Resets() const { return resets_; }
  int Slots() const { return slots_; }

  // The host sends a packet once it holds every answer to the one before.
  void Packet() { linkFree_ = Now(); }

  // A byte to a line driver (the DS2480B) over a UART at `baud`, 10 bits with start and stop: once it is in
  // and the wire is free, the 1-Wire work it starts; then its answers go back over the UART.
  void ByteToDriver(int baud, int resets, int timeSlots, int answers) {
    const double byte = 1e7 / baud;
    linkFree_ += byte;
    wireFree_ = std::max(wireFree_, linkFree_) + Need(resets, timeSlots);
    if (answers > 0) answered_ = std::max(answered_, wireFree_) + answers * byte;
  }
  // A USB transfer to a bridge (the DS2490): done at the end of the frame it goes in; one that waits for the
  // 1-Wire (a status packet showing the chip idle, the bytes it read) at the end of the frame that work
  // ends in.
  void UsbTransfer(bool afterWire) {
    const double start = afterWire ? std::max(Now(), wireFree_) : Now();
    linkFree_ = answered_ = (std::floor(start / kUsbFrameUs) + 1) * kUsbFrameUs;
  }
  // The 1-Wire work of a command the bridge took at `taken`, once the work before it is done.
  void WireWork(double taken, int resets, int timeSlots) {
    wireFree_ = std::max(wireFree_, taken) + Need(resets, timeSlots);
  }
  // A byte whose own bits make the 1-Wire's reset or time slot (a passive adapter), echoed as it goes.
  void ByteOnWire(int baud, int resets, int timeSlots) {
    Need(resets, timeSlots);
    linkFree_ += 1e7 / baud;
    answered_ = linkFree_;
  }

 private:
  double Need(int resets, int timeSlots) {
    resets_ += resets;
    slots_ += timeSlots;
    return resets * kResetUs + timeSlots * kSlotUs;
  }

  double linkFree_ = 0;  // the host's last byte is in
  double wireFree_ = 0;  // the 1-Wire's last work is done
  double answered_ = 0;  // the last answer is back
  int resets_ = 0, slots_ = 0;
};

}  // namespace fw::emu
