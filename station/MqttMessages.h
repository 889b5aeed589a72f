#pragma once
// What the station publishes to a message broker: topics and JSON payloads of its thermometers' readings,
// its switches' states, and the discovery configs that let Home Assistant list them without set-up.

#include <string>
#include <vector>

#include "base/DateTime.h"
#include "net/TmexConst.h"
#include "station/MqttSettings.h"
#include "station/StationView.h"

namespace fw {

class StationTexts;

struct MqttMessage {
  std::string topic;
  std::string payload;
  bool retain = false;
};

// A JSON string literal of UTF-8 text, quotes included.
std::string JsonString(const std::string& text);
// A JSON number in any locale, exact to four decimals, which hold every step of the sensors (1/16 °C);
// null for what is not a number.
std::string JsonNumber(double value);
// ISO 8601 with the local offset, "2026-12-16T00:40:05+01:00".
std::string IsoTime(TDateTime when);

// How Home Assistant is to show the entities: their decimals, and the seconds after which an entity whose
// topic fell silent is shown unavailable.
struct MqttDisplay {
  int precision = 1;
  int expireAfter = 0;
};

class MqttTopics {
 public:
  MqttTopics(MqttIdentity identity, std::string discoveryPrefix)
      : identity_(std::move(identity)), discovery_(std::move(discoveryPrefix)) {}

  // "online" while the station measures, "offline" otherwise.
  std::string Status() const { return identity_.prefix + "/status"; }
  std::string Sensor(const std::string& serial) const { return identity_.prefix + "/sensor/" + serial; }
  std::string Switch(const std::string& serial) const { return identity_.prefix + "/switch/" + serial; }
  // The discovery configs of a thermometer: its temperature, its alarm above the high limit and below the
  // low one, in the order SensorDiscovery gives them.
  std::vector<std::string> SensorConfigs(const std::string& serial) const;
  std::string SwitchConfig(const std::string& serial) const;

  // The reading of a thermometer in Celsius, whatever unit the station shows, dated when it was read.
  MqttMessage SensorReading(const TSensorInfo& record, const Reading& value, const StationTexts& texts,
                            bool retain) const;
  // `owner`: the thermometer whose alarm drives the switch, or null.
  MqttMessage SwitchState(const TSensorInfo& record, const TSensorInfo* owner, bool retain) const;
  std::vector<MqttMessage> SensorDiscovery(const TSensorInfo& record, const StationTexts& texts,
                                           const MqttDisplay& display) const;
  MqttMessage SwitchDiscovery(const TSensorInfo& record, const MqttDisplay& display) const;

 private:
  std::string Config(const char* component, const std::string& objectId) const;
  // The members every config shares: ids, name, topics, expiry, the device and the origin.
  std::string Shared(const char* component, const std::string& objectId, const std::string& name,
                     const std::string& stateTopic, int expireAfter) const;

  MqttIdentity identity_;
  std::string discovery_;
};

}  // namespace fw
