#pragma once
// A DS2490 USB 1-Wire bridge (the chip of the DS1490/DS9490R) as its USB transfers show it, on the
// simulated network: control, communication and mode commands as vendor requests, the data FIFOs behind
// the bulk endpoints and the status packets of the interrupt endpoint. Commands queue as in the chip and
// run while the host waits, for a status packet or for bytes on the bulk endpoint, so the first packet
// after a command shows it pending. A search access returns each ROM found and, only when more devices
// remain than it was asked for, the discrepancy flags of the last one. A clock models the time the
// transfers and the 1-Wire take.

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "net/sim/SimNetwork.h"
#include "net/usb/UsbTransport.h"
#include "tools/emulators/BusClock.h"
#include "tools/emulators/CountedWire.h"

namespace fw::emu {

class Ds2490Emulator : public UsbTransport {
 public:
  explicit Ds2490Emulator(std::shared_ptr<SimNetwork> network);

  UsbTransfer Control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                      std::span<uint8_t> data, int timeoutMs) override;
  UsbTransfer BulkOut(uint8_t endpoint, std::span<const uint8_t> data, int timeoutMs) override;
  UsbTransfer BulkIn(uint8_t endpoint, std::span<uint8_t> data, int timeoutMs) override;
  UsbTransfer InterruptIn(uint8_t endpoint, std::span<uint8_t> data, int timeoutMs) override;
  UsbStatus ClearHalt(uint8_t endpoint) override;

  // The adapter is pulled out: every transfer from now on fails as for a device that is gone.
  void Unplug() { unplugged_ = true; }
  // The endpoint answers with a stall until the host clears its halt (endpoint 0: until the next request).
  void Stall(uint8_t endpoint) { stalled_.insert(endpoint); }
  // The next status packet is these bytes, whatever the chip's state.
  void QueueStatusPacket(std::vector<uint8_t> packet) { packets_.push_back(std::move(packet)); }
  // Requests came faster than the chip took them: its endpoint 0 FIFO overflowed. Status packets show
  // EP0F and every control request but a reset of the chip is dropped until one comes.
  void OverflowEndpoint0() { endpoint0Full_ = true; }
  // The next time the chip has read bytes for the host, the first packet that shows it idle still counts
  // them as before; the packet after tells them.
  void CountDataLate() { dataCountLate_ = true; }
  // The next halt that ends an endless strong pull-up leaves it active for that many more status packets.
  void HoldPullUpAfterHalt(int packets) { pullUpHold_ = packets; }
  // The time the traffic so far took, as modelled.
  const BusClock& Clock() const { return clock_; }

 private:
  struct Command {
    uint16_t value, index;
    double taken = 0;  // on the clock
  };

  void ResetDevice();
  bool ControlCommand(uint16_t value);
  bool ModeCommand(uint16_t value, uint16_t index);
  void RunCommands();
  void Execute(const Command& command);
  uint8_t Byte(uint8_t byte);
  void Search(const Command& command);
  // Reads the 64 bits of one device, taking the path's bit where devices disagree; false when nobody
  // answered.
  bool SearchOne(const std::array<uint8_t, 8>& path, std::array<uint8_t, 8>& rom,
                 std::array<uint8_t, 8>& discrepancies);
  void Reply(uint8_t byte, const Command& command);
  void Result(uint8_t flags, bool always);
  void StartPullUp();
  void EndPullUp();
  std::vector<uint8_t> StatusPacket();
  uint8_t StatusFlags() const;
  // The transfer's failure when the device is gone or the endpoint stalls.
  std::optional<UsbStatus> Refused(uint8_t endpoint);

  std::shared_ptr<SimNetwork> network_;
  CountedWire wire_{*network_};
  BusClock clock_;
  bool unplugged_ = false;
  std::set<uint8_t> stalled_;
  std::deque<std::vector<uint8_t>> packets_;
  bool endpoint0Full_ = false;
  bool dataCountLate_ = false;
  uint8_t dataInShown_ = 0;  // the count of bytes read as the last status packet told it
  int pullUpHold_ = 0;       // packets the pull-up outlasts the next halt that ends it
  int pullUpLeft_ = 0;       // packets it still outlasts the halt

  std::deque<Command> commands_;
  bool started_ = false;  // an immediate command or a start lets the buffered commands run
  bool halted_ = false;
  bool pullUp_ = false;  // an endless strong pull-up holds the line
  Command current_{};
  std::deque<uint8_t> dataOut_, dataIn_;
  std::vector<uint8_t> results_;
  uint8_t enableFlags_ = 0, speed_ = 0, pullUpDuration_ = 0;
};

// The DS9490R's own ID chip, a family 0x81 device on its 1-Wire beside whatever is plugged in.
SimDevice& AddDs9490IdChip(SimNetwork& network, uint64_t serial);

}  // namespace fw::emu
