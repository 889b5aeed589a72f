#pragma once
// Section [OwServer] of the settings file: whether the station answers OWFS clients (owserver's protocol),
// and where it listens.

#include <string>
#include <vector>

#include "station/IniBinding.h"

namespace fw {

inline constexpr const char* kOwServerDefaultAddress = "127.0.0.1";
inline constexpr int kOwServerDefaultPort = 4304;  // owserver's own

struct OwServerKeys {
  bool Enabled = false;
  std::string Address = kOwServerDefaultAddress;  // an address of this machine, or a name for one
  int Port = kOwServerDefaultPort;

  bool operator==(const OwServerKeys&) const = default;
};

std::vector<IniBinding> OwServerBindings(OwServerKeys& keys);
// An empty address listens where the default does; a port outside 1..65535 is the default one.
void CheckOwServerKeys(OwServerKeys& keys);

}  // namespace fw
