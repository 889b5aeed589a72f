#pragma once
// Opens a kernel 1-Wire master named by a [Ports] value: "w1" for the kernel's first master, "w1:N" for
// the master the kernel calls w1_bus_masterN.

#include <cstdint>
#include <optional>
#include <string>

#include "net/BusOpener.h"

namespace fw {

// True for every value meant for a kernel master, well-formed or not.
bool NamesKernelMaster(const std::string& value);

struct KernelMasterPort {
  std::optional<uint32_t> master;  // none: the first the kernel lists
};

// Null with the problem when the value is malformed.
std::optional<KernelMasterPort> ParseKernelMasterPort(const std::string& value, std::string& problem);

BusOpening OpenKernelMaster(const std::string& value);

}  // namespace fw
