#include "app/core/MqttMessages.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "app/core/StationTexts.h"

namespace fw {
namespace {

const char* StateName(TAlarmType state) {
  switch (state) {
    case atHigh:
      return "high";
    case atLow:
      return "low";
    case atError:
      return "error";
    case atOff:
      return "off";
    default:
      return "normal";
  }
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

}  // namespace

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string IsoTime(TDateTime when) {
  const DateTimeParts d = DecodeDateTime(when);
  const std::time_t t = ToUnixTime(when);
  std::tm resolved{};
  localtime_r(&t, &resolved);
  const long offset = resolved.tm_gmtoff / 60;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", d.year, d.month, d.day,
                d.hour, d.minute, d.second, offset < 0 ? '-' : '+', std::labs(offset) / 60,
                std::labs(offset) % 60);
  return text;
}

std::string MqttTopics::SensorConfig(const std::string& serial) const {
  return discovery_ + "/sensor/frostwarden_" + serial + "/config";
}

std::string MqttTopics::SwitchConfig(const std::string& serial) const {
  return discovery_ + "/binary_sensor/frostwarden_" + serial + "/config";
}

MqttMessage MqttTopics::SensorReading(const fw::SensorReading& reading, TTempFormat shownIn,
                                      const StationTexts& texts, TDateTime when, bool retain) const {
  const TSensorInfo& record = *reading.record;
  const int status = record.Data.size() > kDataStatus ? record.Data[kDataStatus] : 0;
  const bool measured = reading.state != atError && reading.state != atOff;
  std::string json = "{\"name\":" + JsonString(record.Name) + ",\"serial\":" + JsonString(record.SerialText);
  char family[8];
  std::snprintf(family, sizeof family, "%02X", Family(record));
  json += ",\"family\":" + JsonString(family);
  json += ",\"temperature\":" + (measured ? Number(ToCelsius(shownIn, reading.value)) : std::string("null"));
  json += ",\"unit\":\"°C\",\"state\":\"" + std::string(StateName(reading.state)) + "\"";
  json += ",\"status\":" + std::to_string(status);
  switch (reading.state) {
    case atHigh:
      json += ",\"message\":" + JsonString(texts.Message(Msg::AlarmHigh));
      break;
    case atLow:
      json += ",\"message\":" + JsonString(texts.Message(Msg::AlarmLow));
      break;
    case atError:
      json += ",\"message\":" + JsonString(StatusText(status));
      break;
    case atOff:
      json += ",\"message\":" + JsonString(texts.Message(Msg::Off));
      break;
    default:
      break;
  }
  // The sensor's own limits, whole degrees Celsius in its scratchpad.
  if (record.Data.size() > 3) {
    json += ",\"high\":" + std::to_string(static_cast<int8_t>(record.Data[2]));
    json += ",\"low\":" + std::to_string(static_cast<int8_t>(record.Data[3]));
  }
  json += ",\"time\":" + JsonString(IsoTime(when)) + "}";
  return {Sensor(record.SerialText), json, retain};
}

MqttMessage MqttTopics::SwitchState(const TSensorInfo& record, const TSensorInfo* owner, bool retain) const {
  const bool on = record.Data.size() > kSwitchState && record.Data[kSwitchState] == 1;
  const bool high = record.Data.size() > kSwitchLevel && record.Data[kSwitchLevel] == 1;
  std::string json = "{\"name\":" + JsonString(record.Name) + ",\"serial\":" + JsonString(record.SerialText);
  json +=
      std::string(",\"state\":\"") + (on ? "on" : "off") + "\",\"level\":\"" + (high ? "high" : "low") + "\"";
  json += ",\"owner\":" + (owner ? JsonString(owner->Name) : std::string("null")) + "}";
  return {Switch(record.SerialText), json, retain};
}

std::string MqttTopics::Device() const {
  return "\"device\":{\"identifiers\":[" + JsonString("frostwarden_" + prefix_) +
         "],\"name\":" + JsonString("Frostwarden " + station_) +
         ",\"manufacturer\":\"Frostwarden\",\"model\":\"1-Wire station\"}";
}

MqttMessage MqttTopics::SensorDiscovery(const TSensorInfo& record) const {
  const std::string id = "frostwarden_" + record.SerialText;
  std::string json = "{\"unique_id\":" + JsonString(id) + ",\"object_id\":" + JsonString(id) +
                     ",\"name\":" + JsonString(record.Name) +
                     ",\"state_topic\":" + JsonString(Sensor(record.SerialText)) +
                     ",\"value_template\":\"{{ value_json.temperature }}\",\"device_class\":\"temperature\"" +
                     ",\"state_class\":\"measurement\",\"unit_of_measurement\":\"°C\"" +
                     ",\"availability_topic\":" + JsonString(Status()) + "," + Device() + "}";
  return {SensorConfig(record.SerialText), json, true};
}

MqttMessage MqttTopics::SwitchDiscovery(const TSensorInfo& record) const {
  const std::string id = "frostwarden_" + record.SerialText;
  std::string json =
      "{\"unique_id\":" + JsonString(id) + ",\"object_id\":" + JsonString(id) +
      ",\"name\":" + JsonString(record.Name) + ",\"state_topic\":" + JsonString(Switch(record.SerialText)) +
      ",\"value_template\":\"{{ value_json.state }}\",\"payload_on\":\"on\",\"payload_off\":\"off\"" +
      ",\"availability_topic\":" + JsonString(Status()) + "," + Device() + "}";
  return {SwitchConfig(record.SerialText), json, true};
}

}  // namespace fw
