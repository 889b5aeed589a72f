/*
 * Binds the server's settings to their keys and replaces an empty address or an impossible port.
 */
#include "station/OwServerSettings.h"

#include "base/Text.h"

namespace fw {

std::vector<IniBinding> OwServerBindings(OwServerKeys& k) {
  return {{"OwServer", "Enabled", &k.Enabled},
          {"OwServer", "Address", &k.Address},
          {"OwServer", "Port", &k.Port}};
}

void CheckOwServerKeys(OwServerKeys& keys) {
  // Trimmed first, so that an address of blanks counts as empty.
  keys.Address = Trim(keys.Address);
  if (keys.Address.empty()) keys.Address = kOwServerDefaultAddress;
  if (keys.Port < 1 || keys.Port > 65535) keys.Port = kOwServerDefaultPort;
}

}  // namespace fw
