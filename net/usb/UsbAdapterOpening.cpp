#include "net/usb/UsbAdapterOpening.h"

#include "net/usb/Ds2490Bus.h"
#include "net/usb/LibusbTransport.h"

namespace fw {

BusOpening OpenUsbAdapter(const std::string& portValue) {
  const std::optional<UsbPortValue> where = ParseUsbPortValue(portValue);
  if (!where) return {nullptr, "'" + portValue + "' names no USB adapter: usb:N or usb:BUS-PORT"};
  std::string problem;
  std::unique_ptr<LibusbTransport> transport = LibusbTransport::Open(*where, problem);
  if (!transport) return {nullptr, problem};
  auto bus = std::make_unique<Ds2490Bus>(std::move(transport));
  if (!bus->Detect()) return {nullptr, "the DS1490 at " + portValue + " does not answer as a DS2490 does"};
  return {std::move(bus), {}};
}

}  // namespace fw
