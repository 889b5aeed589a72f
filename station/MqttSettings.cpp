/*
 * Turns the [MQTT] keys into what the publisher needs: an identity for topics and device name, a
 * verdict on the prefixes, the bindings to the settings file and the password. TopicProblem and
 * IdentityOf trim the prefix alike, so the text checked is the text used. Nothing is kept between
 * calls; the identity is worked out afresh from keys, host name and folder.
 */
#include "station/MqttSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <system_error>

#include "station/StationTexts.h"
#include "station/TextRegistry.h"
#include "base/FileIo.h"
#include "base/Text.h"

namespace fw {
namespace {

constexpr TextDefault kPrefixRefused{
    "Messages", "MqttPrefixRefused",
    "Префикс тем MQTT \"%s\" не подходит: брокер не примет тему со знаками + и # или начинающуюся с $"};
constexpr TextDefault kDiscoveryPrefixRefused{
    "Messages", "MqttDiscoveryPrefixRefused",
    "Префикс обнаружения \"%s\" не подходит: он не может быть пустым, кончаться на /, начинаться с $ или "
    "содержать знаки + и #"};
constexpr std::array<TextDefault, 2> kTopicTexts{kPrefixRefused, kDiscoveryPrefixRefused};
const TextTableRegistration kRegistered(kTopicTexts);

// The folder's own default: a station that keeps its folder keeps its prefix, and a second folder on the
// same host gets another. The folder name is what the operator recognises; the hash keeps two folders of
// one name apart.
std::string FolderMark(const std::filesystem::path& folder) {
  std::error_code ec;
  // Relative parts and symbolic links are resolved first, so one folder reached by two paths gets
  // one mark. On an error the path is hashed as given.
  const std::filesystem::path absolute = std::filesystem::weakly_canonical(folder, ec);
  uint32_t hash = 2166136261u;  // FNV-1a
  // The cast keeps bytes above 0x7F from being sign-extended, which would make the mark of a
  // non-ASCII path depend on the platform's char.
  for (const char c : (ec ? folder : absolute).string())
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  char text[9];
  std::snprintf(text, sizeof text, "%08x", hash);
  return text;
}

std::string HostName() {
  // Zero-filled and offered one byte short, so the text is terminated even when the name is cut.
  std::array<char, 256> host{};
  ::gethostname(host.data(), host.size() - 1);
  return host.data();
}

bool BrokerRefuses(const std::string& prefix) {
  // + and # are MQTT's wildcards and may not appear in a published topic; $ matters only as the
  // first character.
  return prefix.find_first_of("+#") != std::string::npos || prefix.starts_with('$');
}

}  // namespace

MqttIdentity IdentityOf(const MqttKeys& keys, const std::filesystem::path& stationFolder) {
  std::string prefix = Trim(keys.Prefix);
  while (!prefix.empty() && prefix.back() == '/')
    prefix.pop_back();
  // "home/attic/" gives the prefix "home/attic" and the name "Frostwarden attic". Without a slash
  // rfind gives npos, and npos + 1 is 0, so the whole prefix is taken. A prefix of slashes alone
  // is empty by now and falls through to the default.
  if (!prefix.empty()) return {prefix, "Frostwarden " + prefix.substr(prefix.rfind('/') + 1)};
  const std::string host = HostName();
  const std::string folder = stationFolder.filename().string();
  // The usual folder (~/.local/share/frostwarden) adds nothing to the name a person reads.
  return {"frostwarden/" + host + "-" + FolderMark(stationFolder),
          "Frostwarden " + host + (folder == "frostwarden" || folder.empty() ? "" : " " + folder)};
}

std::string TopicProblem(const MqttKeys& keys, const StationTexts& texts) {
  const std::string prefix = Trim(keys.Prefix);
  if (BrokerRefuses(prefix)) return texts.Text(kPrefixRefused, {prefix});
  const std::string discovery = Trim(keys.DiscoveryPrefix);
  // Checked only while discovery is on. An empty Prefix, in contrast, passes, as IdentityOf
  // replaces it.
  if (keys.Discovery && (discovery.empty() || discovery.ends_with('/') || BrokerRefuses(discovery)))
    return texts.Text(kDiscoveryPrefixRefused, {discovery});
  return {};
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
          {"MQTT", "DiscoveryPrefix", &k.DiscoveryPrefix},
          {"MQTT", "MaxReconnectDelay", &k.MaxReconnectDelay}};
}

std::optional<std::string> ReadPasswordFile(const std::string& path, std::string& error) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "the password file " + path + " cannot be read";
    return std::nullopt;
  }
  // Any group or other bit refuses the file: 0640 fails, 0600 and 0400 pass. The owner must be the
  // user running the station, so another user's 0600 file gets the same message.
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 || info.st_uid != ::getuid()) {
    error = "the password file " + path + " may be read by others; make it yours alone (chmod 600)";
    return std::nullopt;
  }
  std::optional<std::string> content = ReadFileBytes(path);
  if (!content) {
    error = "the password file " + path + " cannot be read";
    return std::nullopt;
  }
  // Without a line break find_first_of gives npos and substr takes everything. Blanks are kept,
  // and an empty file yields an empty password, not an error.
  const size_t end = content->find_first_of("\r\n");
  return content->substr(0, end);
}

}  // namespace fw
