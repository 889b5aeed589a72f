#include "app/core/MqttSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "base/FileIo.h"
#include "base/Text.h"

namespace fw {

std::string MqttKeys::EffectivePrefix() const {
  std::string prefix = Trim(Prefix);
  if (prefix.empty()) {
    std::array<char, 256> host{};
    ::gethostname(host.data(), host.size() - 1);
    prefix = std::string("frostwarden/") + host.data();
  }
  while (!prefix.empty() && prefix.back() == '/')
    prefix.pop_back();
  return prefix;
}

std::vector<IniBinding> MqttBindings(MqttKeys& k) {
  return {{"MQTT", "Enabled", &k.Enabled},
          {"MQTT", "Host", &k.Host},
          {"MQTT", "Port", &k.Port},
          {"MQTT", "TLS", &k.TLS},
          {"MQTT", "CAFile", &k.CAFile},
          {"MQTT", "User", &k.User},
          {"MQTT", "PasswordFile", &k.PasswordFile},
          {"MQTT", "Prefix", &k.Prefix},
          {"MQTT", "Retain", &k.Retain},
          {"MQTT", "Discovery", &k.Discovery},
          {"MQTT", "DiscoveryPrefix", &k.DiscoveryPrefix}};
}

std::optional<std::string> ReadPasswordFile(const std::string& path, std::string& error) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "the password file " + path + " cannot be read";
    return std::nullopt;
  }
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 || info.st_uid != ::getuid()) {
    error = "the password file " + path + " may be read by others; make it yours alone (chmod 600)";
    return std::nullopt;
  }
  std::optional<std::string> content = ReadFileBytes(path);
  if (!content) {
    error = "the password file " + path + " cannot be read";
    return std::nullopt;
  }
  const size_t end = content->find_first_of("\r\n");
  return content->substr(0, end);
}

}  // namespace fw
