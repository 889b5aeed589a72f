/*
 * Builds the topics and JSON payloads the station publishes: the state of each thermometer and
 * switch, and the discovery messages from which Home Assistant creates its entities. Nothing is
 * sent here; the methods return finished messages with their retain flag. The payloads are put
 * together as text, so strings, numbers and times go through the helpers that escape or format
 * them. The templates in the discovery messages read members of the state messages by name, so a
 * member or state word must be renamed in both places.
 */
#include "station/MqttMessages.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "station/StationTexts.h"

namespace fw {
namespace {

// These words are fixed whatever the station's language, because AlarmTemplate looks them up; a
// type not listed counts as normal.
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

// Changes ASCII letters only, so the bytes of UTF-8 characters pass through whole.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The station's alarm as a binary sensor: on in `alarmState`, unknown while the thermometer gives no
// reading, off otherwise.
std::string AlarmTemplate(const char* alarmState) {
  // For "high", a state of "high" gives ON, while "low" and "normal" are not in the map and give
  // OFF.
  return std::string("{{ {'") + alarmState +
         "': 'ON', 'error': 'None', 'off': 'None'}.get(value_json.state, 'OFF') }}";
}

// Every member but the temperature and the time becomes an attribute: an attribute that changes with
// every message would make Home Assistant store a new state each cycle.
constexpr const char* kReadingAttributes =
    "{{ {'alarm': value_json.state, 'status': value_json.status, 'message': value_json.message, "
    "'high': value_json.high, 'low': value_json.low, 'serial': value_json.serial} | tojson }}";
constexpr const char* kSwitchAttributes =
    "{{ {'level': value_json.level, 'owner': value_json.owner, 'serial': value_json.serial} | tojson }}";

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

// At most four decimals and a point in any locale: 21.5 goes from "21.5000" to "21.5", and 100
// from "100.0000" through "100." to "100", the point having stopped the loop before the whole
// part's zeros. A tiny negative value such as -0.00001 ends as "-0" and is written "0". JSON has
// no infinity or NaN, so these become null, as does a number too long for the buffer.
std::string JsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
  if (error != std::errc()) return "null";
  std::string number(text, end);
  while (number.back() == '0')
    number.pop_back();
  if (number.back() == '.') number.pop_back();
  return number == "-0" ? "0" : number;
}

std::string IsoTime(TDateTime when) {
  const DateTimeParts d = DecodeDateTime(when);
  const std::time_t t = ToUnixTime(when);
  std::tm resolved{};
  localtime_r(&t, &resolved);
  // Minutes east of UTC at that moment, so a summer date gets the summer offset. The sign is
  // written apart from the digits: -210 gives "-03:30".
  const long offset = resolved.tm_gmtoff / 60;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", d.year, d.month, d.day,
                d.hour, d.minute, d.second, offset < 0 ? '-' : '+', std::labs(offset) / 60,
                std::labs(offset) % 60);
  return text;
}

std::string MqttTopics::Config(const char* component, const std::string& objectId) const {
  return discovery_ + "/" + component + "/" + objectId + "/config";
}

// SensorDiscovery relies on this order: temperature, high alarm, low alarm.
std::vector<std::string> MqttTopics::SensorConfigs(const std::string& serial) const {
  const std::string id = "frostwarden_" + serial;
  return {Config("sensor", id), Config("binary_sensor", id + "_high"), Config("binary_sensor", id + "_low")};
}

std::string MqttTopics::SwitchConfig(const std::string& serial) const {
  return Config("binary_sensor", "frostwarden_" + serial);
}

MqttMessage MqttTopics::SensorReading(const TSensorInfo& record, const Reading& value,
                                      const StationTexts& texts, bool retain) const {
  const bool measured = value.alarm != atError && value.alarm != atOff;
  std::string json = "{\"name\":" + JsonString(record.Name) + ",\"serial\":" + JsonString(record.SerialText);
  char family[8];
  // Two hexadecimal digits, kept as a string so that a leading zero survives: 40 gives "28" and 5
  // gives "05".
  std::snprintf(family, sizeof family, "%02X", Family(record));
  json += ",\"family\":" + JsonString(family);
  json += ",\"temperature\":" + (measured ? JsonNumber(value.celsius) : "null");
  json += ",\"unit\":\"°C\",\"state\":\"" + std::string(StateName(value.alarm)) + "\"";
  json += ",\"status\":" + std::to_string(value.status) + ",\"message\":";
  // The message is for people and the alarm texts come from `texts`, whereas the state above stays
  // the same word for programs.
  switch (value.alarm) {
    case atHigh:
      json += JsonString(texts.Message(Msg::AlarmHigh));
      break;
    case atLow:
      json += JsonString(texts.Message(Msg::AlarmLow));
      break;
    case atError:
      json += JsonString(StatusText(value.status));
      break;
    case atOff:
      json += JsonString(texts.Message(Msg::Off));
      break;
    default:
      json += "null";
      break;
  }
  json += ",\"high\":" + std::to_string(value.high) + ",\"low\":" + std::to_string(value.low);
  json += ",\"time\":" + JsonString(IsoTime(value.time)) + "}";
  return {Sensor(record.SerialText), json, retain};
}

// Data too short to hold a byte reads as off or low, and a byte counts as set only when it is
// exactly 1.
MqttMessage MqttTopics::SwitchState(const TSensorInfo& record, const TSensorInfo* owner, bool retain) const {
  const bool on = record.Data.size() > kSwitchState && record.Data[kSwitchState] == 1;
  const bool high = record.Data.size() > kSwitchLevel && record.Data[kSwitchLevel] == 1;
  std::string json = "{\"name\":" + JsonString(record.Name) + ",\"serial\":" + JsonString(record.SerialText);
  json +=
      std::string(",\"state\":\"") + (on ? "on" : "off") + "\",\"level\":\"" + (high ? "high" : "low") + "\"";
  json += ",\"owner\":" + (owner ? JsonString(owner->Name) : std::string("null")) + "}";
  return {Switch(record.SerialText), json, retain};
}

// Returns members without the enclosing braces; the caller opens the object, appends its own
// members and closes it. The entity id is lowered as Home Assistant wants it, so "sensor" with
// "frostwarden_28AB" gives "sensor.frostwarden_28ab", while unique_id keeps its case. The device
// identifier is the same for every entity of the station, which groups them under one device.
std::string MqttTopics::Shared(const char* component, const std::string& objectId, const std::string& name,
                               const std::string& stateTopic, int expireAfter) const {
  return "\"unique_id\":" + JsonString(objectId) +
         ",\"default_entity_id\":" + JsonString(std::string(component) + "." + Lower(objectId)) +
         ",\"name\":" + JsonString(name) + ",\"state_topic\":" + JsonString(stateTopic) +
         ",\"availability_topic\":" + JsonString(Status()) +
         ",\"expire_after\":" + std::to_string(expireAfter) + ",\"device\":{\"identifiers\":[" +
         JsonString("frostwarden_" + identity_.prefix) + "],\"name\":" + JsonString(identity_.deviceName) +
         ",\"manufacturer\":\"Frostwarden\",\"model\":\"1-Wire station\",\"sw_version\":\"" FW_VERSION
         "\"},\"origin\":{\"name\":\"Frostwarden\",\"sw_version\":\"" FW_VERSION "\"}";
}

std::vector<MqttMessage> MqttTopics::SensorDiscovery(const TSensorInfo& record, const StationTexts& texts,
                                                     const MqttDisplay& display) const {
  const std::string id = "frostwarden_" + record.SerialText;
  const std::string state = Sensor(record.SerialText);
  const std::vector<std::string> topics = SensorConfigs(record.SerialText);
  const std::string temperature =
      "{" + Shared("sensor", id, record.Name, state, display.expireAfter) +
      ",\"value_template\":\"{{ value_json.temperature }}\",\"device_class\":\"temperature\"" +
      ",\"state_class\":\"measurement\",\"unit_of_measurement\":\"°C\",\"suggested_display_precision\":" +
      std::to_string(display.precision) + ",\"json_attributes_topic\":" + JsonString(state) +
      ",\"json_attributes_template\":" + JsonString(kReadingAttributes) + "}";
  // The suffix serves twice, as the end of the object id and as the state AlarmTemplate looks for,
  // so it must be a word StateName returns.
  const auto alarm = [&](const char* suffix, Msg text, const char* deviceClass) {
    return "{" +
           Shared("binary_sensor", id + "_" + suffix, record.Name + ": " + texts.Message(text), state,
                  display.expireAfter) +
           ",\"value_template\":" + JsonString(AlarmTemplate(suffix)) + ",\"device_class\":\"" + deviceClass +
           "\"}";
  };
  return {{topics[0], temperature, true},
          {topics[1], alarm("high", Msg::AlarmHigh, "heat"), true},
          {topics[2], alarm("low", Msg::AlarmLow, "cold"), true}};
}

// The payloads must match the "on" and "off" SwitchState writes, since Home Assistant expects ON
// and OFF by default; the alarm templates give those and need no such members.
MqttMessage MqttTopics::SwitchDiscovery(const TSensorInfo& record, const MqttDisplay& display) const {
  const std::string state = Switch(record.SerialText);
  const std::string json =
      "{" +
      Shared("binary_sensor", "frostwarden_" + record.SerialText, record.Name, state, display.expireAfter) +
      ",\"value_template\":\"{{ value_json.state }}\",\"payload_on\":\"on\",\"payload_off\":\"off\"" +
      ",\"device_class\":\"power\",\"json_attributes_topic\":" + JsonString(state) +
      ",\"json_attributes_template\":" + JsonString(kSwitchAttributes) + "}";
  return {SwitchConfig(record.SerialText), json, true};
}

}  // namespace fw
