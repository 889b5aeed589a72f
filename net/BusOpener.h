#pragma once
// Opens the bus behind a [Ports] value. The driver never opens a port itself; an opener hands it the bus.

#include <cstdint>
#include <memory>
#include <string>

#include "net/OneWireBus.h"

namespace fw {

struct BusOpening {
  std::unique_ptr<OneWireBus> bus;  // null when the device cannot be opened
  std::string problem;              // why not, for the operator
  std::string notice;               // what the operator should know of a bus that did open
};

class BusOpener {
 public:
  virtual ~BusOpener() = default;
  // portType: the TMEX port type number (1 DS9097E, 5 DS9097U, 6 DS1490), which decides the adapter.
  virtual BusOpening Open(const std::string& portValue, int16_t portType) = 0;
};

}  // namespace fw
