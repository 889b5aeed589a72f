#pragma once
// A [Ports] value that names a DS2490: "usb:N" for the n-th one found, or "usb:BUS-PORT" (with hubs
// "usb:BUS-PORT.PORT...", as the kernel names them) for whatever sits at that physical port.

#include <optional>
#include <string_view>
#include <vector>

namespace fw {

struct UsbPortValue {
  int index = 0;  // the n-th adapter, from 1; 0 when a physical port is named
  int bus = 0;
  std::vector<int> ports;  // the port on each hub from the root down
};

// Null for a value that is not one of these forms.
std::optional<UsbPortValue> ParseUsbPortValue(std::string_view value);

}  // namespace fw
