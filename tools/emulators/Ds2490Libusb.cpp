// libusb-1.0 as a DS2490 client meets it, answered by the emulated chip: preloaded (LD_PRELOAD) into a
// program that drives a DS1490 through libusb (OWFS's owserver, frostwarden-cli), it shows one DS9490R
// whose 1-Wire is the simulated network in the file that FW_SIMNET names, with the adapter's own ID chip
// on it (FW_DS2490_BARE=1 leaves that out, as on a DS2490 board of one's own). As on a machine with the
// kernel's ds2490 module, the kernel's driver holds the interface until the program detaches it.
//
// With FW_SIMNET_REPORT naming a file, the program's exit writes there what the network holds: a line
// "thermometer ROM CELSIUS" per thermometer (ROM family first, as OWFS prints it, and the temperature of
// its last conversion), and "kernel-driver attached" or "kernel-driver detached". With FW_SIMNET_STATE
// naming a file, what the devices keep without power (thermometer EEPROM, switch outputs) is taken from
// there at the start and kept there at the exit, as from one run of a real network to the next.
//
// The calls are those OWFS and LibusbTransport make: init and exit, the device list, descriptors, bus and
// port numbers, open and close, configuration, claim and release, alternate setting, the kernel-driver
// queries, control, bulk and interrupt transfers, and clearing a halt.

#include <libusb.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "net/sim/SimNetworkFile.h"
#include "net/sim/SimThermometer.h"
#include "net/usb/Ds2490Protocol.h"
#include "tools/emulators/Ds2490Emulator.h"

struct libusb_context {};
struct libusb_device {};
struct libusb_device_handle {};

namespace fw::emu {
namespace {

using namespace ds2490;

constexpr uint64_t kIdChipSerial = 0x0000'1E2D'3C4B;
constexpr uint8_t kBus = 1, kAddress = 2, kPort = 1;

constexpr uint8_t kAltSettings = 4;

// The DS2490's one configuration: interface 0 with four alternate settings, each with the status,
// data-out and data-in endpoints; they differ in the status interval (10 or 1 ms) and the bulk packet size
// (16 or 64 bytes).
struct Configuration {
  Configuration() {
    for (uint8_t alt = 0; alt < kAltSettings; ++alt) {
      const uint8_t interval = alt % 2 ? 1 : 10;
      const uint16_t bulk = alt < 2 ? 16 : 64;
      endpoints[alt][0] = Endpoint(kStatusEndpoint, LIBUSB_TRANSFER_TYPE_INTERRUPT, 32, interval);
      endpoints[alt][1] = Endpoint(kDataOutEndpoint, LIBUSB_TRANSFER_TYPE_BULK, bulk, 0);
      endpoints[alt][2] = Endpoint(kDataInEndpoint, LIBUSB_TRANSFER_TYPE_BULK, bulk, 0);
      alternates[alt] = {.bLength = 9,
                         .bDescriptorType = LIBUSB_DT_INTERFACE,
                         .bAlternateSetting = alt,
                         .bNumEndpoints = 3,
                         .bInterfaceClass = LIBUSB_CLASS_VENDOR_SPEC,
                         .endpoint = endpoints[alt]};
    }
  }

  static libusb_endpoint_descriptor Endpoint(uint8_t address, uint8_t type, uint16_t packet,
                                             uint8_t interval) {
    return {.bLength = 7,
            .bDescriptorType = LIBUSB_DT_ENDPOINT,
            .bEndpointAddress = address,
            .bmAttributes = type,
            .wMaxPacketSize = packet,
            .bInterval = interval};
  }

  libusb_endpoint_descriptor endpoints[kAltSettings][3];
  libusb_interface_descriptor alternates[kAltSettings];
  libusb_interface firstInterface{.altsetting = alternates, .num_altsetting = kAltSettings};
  libusb_config_descriptor descriptor{.bLength = 9,
                                      .bDescriptorType = LIBUSB_DT_CONFIG,
                                      .wTotalLength = 9 + kAltSettings * (9 + 3 * 7),
                                      .bNumInterfaces = 1,
                                      .bConfigurationValue = 1,
                                      .bmAttributes = 0x80,
                                      .MaxPower = 50,
                                      .interface = &firstInterface};
};

int ErrorOf(UsbStatus status) {
  switch (status) {
    case UsbStatus::Ok:
      return LIBUSB_SUCCESS;
    case UsbStatus::Timeout:
      return LIBUSB_ERROR_TIMEOUT;
    case UsbStatus::Stall:
      return LIBUSB_ERROR_PIPE;
    case UsbStatus::Gone:
      return LIBUSB_ERROR_NO_DEVICE;
    default:
      return LIBUSB_ERROR_IO;
  }
}

std::string RomText(const RomBytes& rom) {
  std::string text;
  char digits[3];
  for (uint8_t byte : rom) {
    std::snprintf(digits, sizeof digits, "%02X", byte);
    text += digits;
  }
  return text;
}

// The one adapter of the process, its chip on the network the environment names.
class Adapter {
 public:
  // Never destroyed: a program's threads may still call in while it exits.
  static Adapter& Get() {
    static Adapter* adapter = [] {
      auto* made = new Adapter;
      std::atexit([] { Get().Report(); });
      return made;
    }();
    return *adapter;
  }

  std::mutex mutex;
  libusb_context context;
  libusb_device device;
  libusb_device_handle handle;
  Configuration configuration;
  std::unique_ptr<Ds2490Emulator> chip;  // null when the network could not be had
  bool kernelDriver = true;              // the kernel's ds2490 driver holds interface 0
  bool claimed = false;

 private:
  void Report() {
    if (!network_) return;
    std::lock_guard<std::mutex> lock(mutex);
    network_->SaveState();
    const char* path = std::getenv("FW_SIMNET_REPORT");
    if (!path) return;
    std::ofstream out(path, std::ios::trunc);
    for (const auto& simulated : network_->Devices()) {
      const auto* thermometer = dynamic_cast<const SimThermometer*>(simulated.get());
      if (!thermometer) continue;
      char celsius[32];
      const auto end = std::to_chars(celsius, celsius + sizeof celsius, thermometer->RegisterCelsius()).ptr;
      out << "thermometer " << RomText(thermometer->Rom()) << ' ' << std::string(celsius, end) << '\n';
    }
    out << "kernel-driver " << (kernelDriver ? "attached" : "detached") << '\n';
  }

  Adapter() {
    const char* file = std::getenv("FW_SIMNET");
    if (!file) {
      std::fprintf(stderr, "fw_ds2490_libusb: FW_SIMNET names no simulated network: no DS2490 is present\n");
      return;
    }
    SimNetworkLoad load = LoadSimNetwork(file);
    if (!load.network) {
      std::fprintf(stderr, "fw_ds2490_libusb: %s: no DS2490 is present\n", load.error.c_str());
      return;
    }
    network_ = load.network;
    if (const char* state = std::getenv("FW_SIMNET_STATE")) network_->KeepStateIn(state);
    const char* bare = std::getenv("FW_DS2490_BARE");
    if (!bare || std::string(bare) != "1") AddDs9490IdChip(*network_, kIdChipSerial);
    chip = std::make_unique<Ds2490Emulator>(network_);
  }

  std::shared_ptr<SimNetwork> network_;
};

// The adapter locked for a call that reaches it through its handle.
struct Locked {
  Adapter& adapter = Adapter::Get();
  std::lock_guard<std::mutex> lock{adapter.mutex};
};

int Transferred(UsbTransfer transfer, int* transferred) {
  if (transferred) *transferred = static_cast<int>(transfer.count);
  return ErrorOf(transfer.status);
}

}  // namespace
}  // namespace fw::emu

using fw::emu::Adapter;
using fw::emu::Locked;

extern "C" {

int libusb_init(libusb_context** context) {
  if (context) *context = &Adapter::Get().context;
  return LIBUSB_SUCCESS;
}

void libusb_exit(libusb_context* /*context*/) {}

ssize_t libusb_get_device_list(libusb_context* /*context*/, libusb_device*** list) {
  Locked locked;
  const bool present = locked.adapter.chip != nullptr;
  *list = new libusb_device* [2] { present ? &locked.adapter.device : nullptr, nullptr };
  return present ? 1 : 0;
}

void libusb_free_device_list(libusb_device** list, int /*unrefDevices*/) {
  delete[] list;
}

int libusb_get_device_descriptor(libusb_device* /*device*/, libusb_device_descriptor* descriptor) {
  *descriptor = {.bLength = 18,
                 .bDescriptorType = LIBUSB_DT_DEVICE,
                 .bcdUSB = 0x0110,
                 .bDeviceClass = LIBUSB_CLASS_VENDOR_SPEC,
                 .bMaxPacketSize0 = 8,
                 .idVendor = fw::ds2490::kVendorId,
                 .idProduct = fw::ds2490::kProductId,
                 .bcdDevice = 0x0100,
                 .bNumConfigurations = 1};
  return LIBUSB_SUCCESS;
}

int libusb_get_config_descriptor(libusb_device* /*device*/, uint8_t index,
                                 libusb_config_descriptor** config) {
  if (index != 0) return LIBUSB_ERROR_NOT_FOUND;
  *config = &Adapter::Get().configuration.descriptor;
  return LIBUSB_SUCCESS;
}

void libusb_free_config_descriptor(libusb_config_descriptor* /*config*/) {}

uint8_t libusb_get_bus_number(libusb_device* /*device*/) {
  return fw::emu::kBus;
}

uint8_t libusb_get_device_address(libusb_device* /*device*/) {
  return fw::emu::kAddress;
}

int libusb_get_port_numbers(libusb_device* /*device*/, uint8_t* ports, int length) {
  if (length < 1) return LIBUSB_ERROR_OVERFLOW;
  ports[0] = fw::emu::kPort;
  return 1;
}

int libusb_open(libusb_device* /*device*/, libusb_device_handle** handle) {
  *handle = &Adapter::Get().handle;
  return LIBUSB_SUCCESS;
}

void libusb_close(libusb_device_handle* /*handle*/) {
  Locked locked;
  locked.adapter.claimed = false;
}

int libusb_set_configuration(libusb_device_handle* /*handle*/, int configuration) {
  Locked locked;
  if (locked.adapter.claimed) return LIBUSB_ERROR_BUSY;
  return configuration == 1 ? LIBUSB_SUCCESS : LIBUSB_ERROR_NOT_FOUND;
}

int libusb_kernel_driver_active(libusb_device_handle* /*handle*/, int interface) {
  Locked locked;
  if (interface != 0) return LIBUSB_ERROR_NOT_FOUND;
  return locked.adapter.kernelDriver ? 1 : 0;
}

int libusb_detach_kernel_driver(libusb_device_handle* /*handle*/, int interface) {
  Locked locked;
  if (interface != 0 || !locked.adapter.kernelDriver) return LIBUSB_ERROR_NOT_FOUND;
  locked.adapter.kernelDriver = false;
  return LIBUSB_SUCCESS;
}

int libusb_attach_kernel_driver(libusb_device_handle* /*handle*/, int interface) {
  Locked locked;
  if (interface != 0) return LIBUSB_ERROR_NOT_FOUND;
  if (locked.adapter.kernelDriver || locked.adapter.claimed) return LIBUSB_ERROR_BUSY;
  locked.adapter.kernelDriver = true;
  return LIBUSB_SUCCESS;
}

int libusb_claim_interface(libusb_device_handle* /*handle*/, int interface) {
  Locked locked;
  if (interface != 0) return LIBUSB_ERROR_NOT_FOUND;
  if (locked.adapter.kernelDriver) return LIBUSB_ERROR_BUSY;
  locked.adapter.claimed = true;
  return LIBUSB_SUCCESS;
}

int libusb_release_interface(libusb_device_handle* /*handle*/, int interface) {
  Locked locked;
  if (interface != 0 || !locked.adapter.claimed) return LIBUSB_ERROR_NOT_FOUND;
  locked.adapter.claimed = false;
  return LIBUSB_SUCCESS;
}

int libusb_set_interface_alt_setting(libusb_device_handle* /*handle*/, int interface, int setting) {
  Locked locked;
  if (interface != 0 || !locked.adapter.claimed || setting < 0 || setting >= fw::emu::kAltSettings)
    return LIBUSB_ERROR_NOT_FOUND;
  return LIBUSB_SUCCESS;
}

int libusb_control_transfer(libusb_device_handle* /*handle*/, uint8_t requestType, uint8_t request,
                            uint16_t value, uint16_t index, unsigned char* data, uint16_t length,
                            unsigned int timeout) {
  Locked locked;
  const fw::UsbTransfer transfer = locked.adapter.chip->Control(requestType, request, value, index,
                                                                {data, length}, static_cast<int>(timeout));
  return transfer.status == fw::UsbStatus::Ok ? static_cast<int>(transfer.count)
                                              : fw::emu::ErrorOf(transfer.status);
}

int libusb_bulk_transfer(libusb_device_handle* /*handle*/, unsigned char endpoint, unsigned char* data,
                         int length, int* transferred, unsigned int timeout) {
  Locked locked;
  if (!locked.adapter.claimed) return LIBUSB_ERROR_IO;
  const std::span<uint8_t> buffer(data, static_cast<size_t>(length));
  fw::emu::Ds2490Emulator& chip = *locked.adapter.chip;
  return fw::emu::Transferred((endpoint & LIBUSB_ENDPOINT_IN)
                                  ? chip.BulkIn(endpoint, buffer, static_cast<int>(timeout))
                                  : chip.BulkOut(endpoint, buffer, static_cast<int>(timeout)),
                              transferred);
}

int libusb_interrupt_transfer(libusb_device_handle* /*handle*/, unsigned char endpoint, unsigned char* data,
                              int length, int* transferred, unsigned int timeout) {
  Locked locked;
  if (!locked.adapter.claimed) return LIBUSB_ERROR_IO;
  return fw::emu::Transferred(locked.adapter.chip->InterruptIn(endpoint, {data, static_cast<size_t>(length)},
                                                               static_cast<int>(timeout)),
                              transferred);
}

int libusb_clear_halt(libusb_device_handle* /*handle*/, unsigned char endpoint) {
  Locked locked;
  return fw::emu::ErrorOf(locked.adapter.chip->ClearHalt(endpoint));
}

}  // extern "C"
