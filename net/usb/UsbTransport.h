#pragma once
// The USB transfers a DS2490 needs, so that the backend can be handed libusb, an emulator or a fuzzer's
// script instead of real hardware.

#include <cstddef>
#include <cstdint>
#include <span>

namespace fw {

enum class UsbStatus { Ok, Timeout, Stall, Gone, Error };

struct UsbTransfer {
  UsbStatus status = UsbStatus::Error;
  size_t count = 0;  // bytes moved
};

class UsbTransport {
 public:
  virtual ~UsbTransport() = default;

  // A control transfer on endpoint 0; bit 7 of requestType gives the direction, `data` what goes out or
  // what comes back.
  virtual UsbTransfer Control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                              std::span<uint8_t> data, int timeoutMs) = 0;
  virtual UsbTransfer BulkOut(uint8_t endpoint, std::span<const uint8_t> data, int timeoutMs) = 0;
  virtual UsbTransfer BulkIn(uint8_t endpoint, std::span<uint8_t> data, int timeoutMs) = 0;
  virtual UsbTransfer InterruptIn(uint8_t endpoint, std::span<uint8_t> data, int timeoutMs) = 0;
  virtual UsbStatus ClearHalt(uint8_t endpoint) = 0;
};

}  // namespace fw
