#pragma once
// The USB transfers to a real DS2490 through libusb. Opening finds the adapter a [Ports] value names,
// checks by its descriptors that it is one, and takes its interface for the session, from the kernel's
// ds2490 driver if that holds it; closing gives the interface back to that driver.

#include <memory>
#include <string>

#include "net/usb/UsbPortValue.h"
#include "net/usb/UsbTransport.h"

struct libusb_context;
struct libusb_device_handle;

namespace fw {

class LibusbTransport : public UsbTransport {
 public:
  // Null with the problem for the operator.
  static std::unique_ptr<LibusbTransport> Open(const UsbPortValue& where, std::string& problem);
  ~LibusbTransport() override;
  LibusbTransport(const LibusbTransport&) = delete;
  LibusbTransport& operator=(const LibusbTransport&) = delete;

  UsbTransfer Control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                      std::span<uint8_t> data, int timeoutMs) override;
  UsbTransfer BulkOut(uint8_t endpoint, std::span<const uint8_t> data, int timeoutMs) override;
  UsbTransfer BulkIn(uint8_t endpoint, std::span<uint8_t> data, int timeoutMs) override;
  UsbTransfer InterruptIn(uint8_t endpoint, std::span<uint8_t> data, int timeoutMs) override;
  UsbStatus ClearHalt(uint8_t endpoint) override;

 private:
  explicit LibusbTransport(libusb_context* context) : context_(context) {}
  // Takes the interface of the opened device; false with the problem.
  bool Claim(std::string& problem);

  libusb_context* context_;
  libusb_device_handle* handle_ = nullptr;
  bool claimed_ = false;
  bool kernelDriverDetached_ = false;
};

}  // namespace fw
