#pragma once
// Section [MQTT] of the settings file: where the station publishes its readings. The password is never a
// key of its own: it is read from a file only its owner may read.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "station/IniBinding.h"

namespace fw {

class StationTexts;

struct MqttKeys {
  bool Enabled = false;
  std::string Host = "localhost";
  int Port = 0;  // 0: 1883, or 8883 with TLS
  bool TLS = false;
  std::string CAFile;
  std::string User;
  std::string PasswordFile;
  std::string Prefix;  // empty: "frostwarden/", the host name and a mark of the station folder
  bool Retain = true;
  bool Discovery = true;
  std::string DiscoveryPrefix = "homeassistant";
  int MaxReconnectDelay = 60;  // seconds between two attempts at most

  bool operator==(const MqttKeys&) const = default;
  int EffectivePort() const { return Port > 0 ? Port : TLS ? 8883 : 1883; }
};

// Who a station is on the broker. Two stations on one host (two station folders) differ unless their
// prefixes are set alike by hand; one folder keeps its identity from run to run.
struct MqttIdentity {
  std::string prefix;      // of every topic but the discovery configs, without a trailing slash
  std::string deviceName;  // the device Home Assistant lists the station's entities under
};
MqttIdentity IdentityOf(const MqttKeys& keys, const std::filesystem::path& stationFolder);

// Why the broker would refuse the keys' topics, in the operator's language; empty when it would not.
std::string TopicProblem(const MqttKeys& keys, const StationTexts& texts);

std::vector<IniBinding> MqttBindings(MqttKeys& keys);

// The password in `path` (its first line), or nullopt with `error` saying why it may not be used: a file
// that cannot be read, or one that its group or others may read.
std::optional<std::string> ReadPasswordFile(const std::string& path, std::string& error);

}  // namespace fw
