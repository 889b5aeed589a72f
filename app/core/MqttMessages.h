#pragma once
// What the station publishes to a message broker: topics and JSON payloads of its thermometers' readings,
// its switches' states, and the discovery configs that let Home Assistant list them without set-up.

#include <string>
#include <vector>

#include "app/core/StationView.h"
#include "base/DateTime.h"
#include "net/TmexConst.h"

namespace fw {

class StationTexts;

struct MqttMessage {
  std::string topic;
  std::string payload;
  bool retain = false;
};

// A JSON string literal of UTF-8 text, quotes included.
std::string JsonString(const std::string& text);
// ISO 8601 with the local offset, "2026-12-16T00:40:05+01:00".
std::string IsoTime(TDateTime when);

class MqttTopics {
 public:
  MqttTopics(std::string prefix, std::string discoveryPrefix, std::string station)
      : prefix_(std::move(prefix)), discovery_(std::move(discoveryPrefix)), station_(std::move(station)) {}

  std::string Status() const { return prefix_ + "/status"; }
  std::string Sensor(const std::string& serial) const { return prefix_ + "/sensor/" + serial; }
  std::string Switch(const std::string& serial) const { return prefix_ + "/switch/" + serial; }
  std::string SensorConfig(const std::string& serial) const;
  std::string SwitchConfig(const std::string& serial) const;

  // The reading of a thermometer in Celsius, whatever unit the station shows.
  MqttMessage SensorReading(const fw::SensorReading& reading, TTempFormat shownIn, const StationTexts& texts,
                            TDateTime when, bool retain) const;
  // `owner`: the thermometer whose alarm drives the switch, or null.
  MqttMessage SwitchState(const TSensorInfo& record, const TSensorInfo* owner, bool retain) const;
  MqttMessage SensorDiscovery(const TSensorInfo& record) const;
  MqttMessage SwitchDiscovery(const TSensorInfo& record) const;

 private:
  std::string Device() const;

  std::string prefix_;
  std::string discovery_;
  std::string station_;
};

}  // namespace fw
