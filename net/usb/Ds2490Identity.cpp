#include "net/usb/Ds2490Identity.h"

#include <algorithm>
#include <cstdio>

#include "net/usb/Ds2490Protocol.h"

namespace fw {
namespace {

constexpr uint8_t kBulk = 2, kInterrupt = 3;

std::string Hex(unsigned value, int digits) {
  char text[8];
  std::snprintf(text, sizeof text, "%0*x", digits, value);
  return text;
}

}  // namespace

std::string Ds2490IdentityProblem(uint16_t vendor, uint16_t product,
                                  std::span<const UsbEndpointFacts> endpoints) {
  using namespace ds2490;
  if (vendor != kVendorId || product != kProductId)
    return "the device " + Hex(vendor, 4) + ":" + Hex(product, 4) + " is no DS2490 (04fa:2490)";
  const UsbEndpointFacts needed[] = {
      {kStatusEndpoint, kInterrupt}, {kDataOutEndpoint, kBulk}, {kDataInEndpoint, kBulk}};
  for (const UsbEndpointFacts& endpoint : needed) {
    const bool present = std::any_of(endpoints.begin(), endpoints.end(), [&](const UsbEndpointFacts& e) {
      return e.address == endpoint.address && (e.transferType & 3) == endpoint.transferType;
    });
    if (!present)
      return "the device 04fa:2490 lacks the DS2490's endpoint 0x" + Hex(endpoint.address, 2) +
             ": not a DS2490";
  }
  return {};
}

}  // namespace fw
