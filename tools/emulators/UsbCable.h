#pragma once
// The cable to an emulated USB adapter: the backend owns the cable, the test keeps the adapter, so it
// can stall, garble or unplug it while a session runs.

#include <memory>

#include "net/usb/UsbTransport.h"

namespace fw::emu {

class UsbCable : public UsbTransport {
 public:
  explicit UsbCable(std::shared_ptr<UsbTransport> adapter) : adapter_(std::move(adapter)) {}

  UsbTransfer Control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                      std::span<uint8_t> data, int timeoutMs) override {
    return adapter_->Control(requestType, request, value, index, data, timeoutMs);
  }
  UsbTransfer BulkOut(uint8_t endpoint, std::span<const uint8_t> data, int timeoutMs) override {
    return adapter_->BulkOut(endpoint, data, timeoutMs);
  }
  UsbTransfer BulkIn(uint8_t endpoint, std::span<uint8_t> data, int timeoutMs) override {
    return adapter_->BulkIn(endpoint, data, timeoutMs);
  }
  UsbTransfer InterruptIn(uint8_t endpoint, std::span<uint8_t> data, int timeoutMs) override {
    return adapter_->InterruptIn(endpoint, data, timeoutMs);
  }
  UsbStatus ClearHalt(uint8_t endpoint) override { return adapter_->ClearHalt(endpoint); }

 private:
  std::shared_ptr<UsbTransport> adapter_;
};

}  // namespace fw::emu
