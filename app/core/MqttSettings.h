#pragma once
// Section [MQTT] of the settings file: where the station publishes its readings. The password is never a
// key of its own: it is read from a file only its owner may read.

#include <optional>
#include <string>
#include <vector>

#include "app/core/IniBinding.h"

namespace fw {

struct MqttKeys {
  bool Enabled = false;
  std::string Host = "localhost";
  int Port = 0;  // 0: 1883, or 8883 with TLS
  bool TLS = false;
  std::string CAFile;
  std::string User;
  std::string PasswordFile;
  std::string Prefix;  // empty: "frostwarden/" and the host name
  bool Retain = true;
  bool Discovery = true;
  std::string DiscoveryPrefix = "homeassistant";

  bool operator==(const MqttKeys&) const = default;
  int EffectivePort() const { return Port > 0 ? Port : TLS ? 8883 : 1883; }
  // The topic prefix without a trailing slash.
  std::string EffectivePrefix() const;
};

std::vector<IniBinding> MqttBindings(MqttKeys& keys);

// The password in `path` (its first line), or nullopt with `error` saying why it may not be used: a file
// that cannot be read, or one that its group or others may read.
std::optional<std::string> ReadPasswordFile(const std::string& path, std::string& error);

}  // namespace fw
