#include "net/usb/LibusbTransport.h"

#include <libusb.h>

#include <vector>

#include "net/usb/Ds2490Identity.h"
#include "net/usb/Ds2490Protocol.h"

namespace fw {

using namespace ds2490;

namespace {

constexpr const char* kNoAdapter = "no DS1490 (DS2490) is connected";
constexpr const char* kUdevRule =
    "/etc/udev/rules.d/99-ds2490.rules with SUBSYSTEM==\"usb\", ATTRS{idVendor}==\"04fa\", "
    "ATTRS{idProduct}==\"2490\", GROUP=\"plugdev\", MODE=\"0660\" gives the group plugdev access; join it "
    "and plug the adapter in again";

UsbStatus StatusOf(int result) {
  switch (result) {
    case LIBUSB_ERROR_NO_DEVICE:
      return UsbStatus::Gone;
    case LIBUSB_ERROR_PIPE:
      return UsbStatus::Stall;
    case LIBUSB_ERROR_TIMEOUT:
      return UsbStatus::Timeout;
    default:
      return result < 0 ? UsbStatus::Error : UsbStatus::Ok;
  }
}

UsbTransfer TransferOf(int result, int transferred) {
  return {StatusOf(result), static_cast<size_t>(transferred < 0 ? 0 : transferred)};
}

std::string WhereText(const UsbPortValue& where) {
  if (where.index) return "usb:" + std::to_string(where.index);
  std::string text = "usb:" + std::to_string(where.bus) + "-";
  for (size_t i = 0; i < where.ports.size(); ++i)
    text += (i ? "." : "") + std::to_string(where.ports[i]);
  return text;
}

bool IsAt(libusb_device* device, const UsbPortValue& where) {
  uint8_t ports[8];
  const int depth = libusb_get_port_numbers(device, ports, sizeof ports);
  if (depth < 0 || libusb_get_bus_number(device) != where.bus ||
      static_cast<size_t>(depth) != where.ports.size())
    return false;
  for (int i = 0; i < depth; ++i)
    if (ports[i] != where.ports[i]) return false;
  return true;
}

// The endpoints of the DS2490's interface in the device's first configuration.
std::vector<UsbEndpointFacts> EndpointsOf(libusb_device* device) {
  std::vector<UsbEndpointFacts> endpoints;
  libusb_config_descriptor* config = nullptr;
  if (libusb_get_config_descriptor(device, 0, &config) != 0) return endpoints;
  if (config->bNumInterfaces > kInterface && config->interface[kInterface].num_altsetting > kAltSetting) {
    const libusb_interface_descriptor& alt = config->interface[kInterface].altsetting[kAltSetting];
    for (int i = 0; i < alt.bNumEndpoints; ++i)
      endpoints.push_back({alt.endpoint[i].bEndpointAddress, alt.endpoint[i].bmAttributes});
  }
  libusb_free_config_descriptor(config);
  return endpoints;
}

// The device the value names: the n-th with a DS2490's numbers, or the one at the port; null with the
// problem.
libusb_device* Find(libusb_device** devices, const UsbPortValue& where, std::string& problem) {
  int found = 0;
  for (libusb_device** device = devices; *device; ++device) {
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(*device, &descriptor) != 0) continue;
    const bool ds2490 = descriptor.idVendor == kVendorId && descriptor.idProduct == kProductId;
    if (where.index ? !(ds2490 && ++found == where.index) : !IsAt(*device, where)) continue;
    problem = Ds2490IdentityProblem(descriptor.idVendor, descriptor.idProduct, EndpointsOf(*device));
    return problem.empty() ? *device : nullptr;
  }
  if (where.index == 0)
    problem = std::string(kNoAdapter) + " at " + WhereText(where);
  else if (found == 0)
    problem = kNoAdapter;
  else
    problem = std::string(kNoAdapter) + " as number " + std::to_string(where.index) + ": " +
              std::to_string(found) + " found";
  return nullptr;
}

}  // namespace

std::unique_ptr<LibusbTransport> LibusbTransport::Open(const UsbPortValue& where, std::string& problem) {
  libusb_context* context = nullptr;
  if (const int result = libusb_init(&context); result != 0) {
    problem = std::string(kNoAdapter) + ": USB cannot be reached here (" + libusb_strerror(result) + ")";
    return nullptr;
  }
  std::unique_ptr<LibusbTransport> transport(new LibusbTransport(context));
  libusb_device** devices = nullptr;
  if (libusb_get_device_list(context, &devices) < 0) {
    problem = std::string(kNoAdapter) + ": the USB devices cannot be listed";
    return nullptr;
  }
  libusb_device* device = Find(devices, where, problem);
  int opened = device ? libusb_open(device, &transport->handle_) : LIBUSB_SUCCESS;
  libusb_free_device_list(devices, 1);
  if (!device) return nullptr;
  if (opened == LIBUSB_ERROR_ACCESS) {
    problem = "no permission to use the DS1490 at " + WhereText(where) + ": " + kUdevRule;
    return nullptr;
  }
  if (opened != LIBUSB_SUCCESS) {
    problem = "the DS1490 at " + WhereText(where) + " cannot be opened: " + libusb_strerror(opened);
    return nullptr;
  }
  return transport->Claim(problem) ? std::move(transport) : nullptr;
}

bool LibusbTransport::Claim(std::string& problem) {
  if (libusb_kernel_driver_active(handle_, kInterface) == 1) {
    const int detached = libusb_detach_kernel_driver(handle_, kInterface);
    if (detached != LIBUSB_SUCCESS) {
      problem = std::string("the kernel's ds2490 driver holds the DS1490 and cannot be detached (") +
                libusb_strerror(detached) +
                "): use the kernel's 1-Wire master instead (port value w1:N), or let this user take the "
                "adapter: " +
                kUdevRule;
      return false;
    }
    kernelDriverDetached_ = true;
  }
  int result = libusb_claim_interface(handle_, kInterface);
  if (result == LIBUSB_SUCCESS) {
    claimed_ = true;
    result = libusb_set_interface_alt_setting(handle_, kInterface, kAltSetting);
  }
  if (result == LIBUSB_ERROR_ACCESS || result == LIBUSB_ERROR_BUSY) {
    problem = std::string("the DS1490 is in use by another program or not ours to take (") +
              libusb_strerror(result) + "): " + kUdevRule;
  } else if (result != LIBUSB_SUCCESS) {
    problem = std::string("the DS1490's interface cannot be taken: ") + libusb_strerror(result);
  }
  return result == LIBUSB_SUCCESS;
}

LibusbTransport::~LibusbTransport() {
  if (claimed_) libusb_release_interface(handle_, kInterface);
  if (kernelDriverDetached_) libusb_attach_kernel_driver(handle_, kInterface);
  if (handle_) libusb_close(handle_);
  libusb_exit(context_);
}

UsbTransfer LibusbTransport::Control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                                     std::span<uint8_t> data, int timeoutMs) {
  const int result =
      libusb_control_transfer(handle_, requestType, request, value, index, data.data(),
                              static_cast<uint16_t>(data.size()), static_cast<unsigned>(timeoutMs));
  return TransferOf(result, result);
}

UsbTransfer LibusbTransport::BulkOut(uint8_t endpoint, std::span<const uint8_t> data, int timeoutMs) {
  int transferred = 0;
  // libusb only reads an outgoing buffer, though its signature takes it writable.
  const int result =
      libusb_bulk_transfer(handle_, endpoint, const_cast<uint8_t*>(data.data()),
                           static_cast<int>(data.size()), &transferred, static_cast<unsigned>(timeoutMs));
  return TransferOf(result, transferred);
}

UsbTransfer LibusbTransport::BulkIn(uint8_t endpoint, std::span<uint8_t> data, int timeoutMs) {
  int transferred = 0;
  const int result = libusb_bulk_transfer(handle_, endpoint, data.data(), static_cast<int>(data.size()),
                                          &transferred, static_cast<unsigned>(timeoutMs));
  return TransferOf(result, transferred);
}

UsbTransfer LibusbTransport::InterruptIn(uint8_t endpoint, std::span<uint8_t> data, int timeoutMs) {
  int transferred = 0;
  const int result = libusb_interrupt_transfer(handle_, endpoint, data.data(), static_cast<int>(data.size()),
                                               &transferred, static_cast<unsigned>(timeoutMs));
  return TransferOf(result, transferred);
}

UsbStatus LibusbTransport::ClearHalt(uint8_t endpoint) {
  return StatusOf(libusb_clear_halt(handle_, endpoint));
}

}  // namespace fw
