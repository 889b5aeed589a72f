#pragma once
// Whether a USB device's descriptors are a DS2490's: Maxim's vendor and product numbers, and the
// interface with the status, data-out and data-in endpoints the backend talks to.

#include <cstdint>
#include <span>
#include <string>

namespace fw {

struct UsbEndpointFacts {
  uint8_t address;
  uint8_t transferType;  // bits 1-0 of bmAttributes: 2 bulk, 3 interrupt
};

// Empty for a DS2490, else what makes the device something else.
std::string Ds2490IdentityProblem(uint16_t vendor, uint16_t product,
                                  std::span<const UsbEndpointFacts> endpoints);

}  // namespace fw
