// What the station publishes to a broker, checked without one: payloads read back by Python's JSON
// reader, discovery configs as Home Assistant reads them, the expiry, the settings section, the station's
// identity, the topics a broker refuses and the password file's rule.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <clocale>
#include <fstream>

#include "base/EventPump.h"
#include "devices/DS1820.h"
#include "station/MqttMessages.h"
#include "station/MqttPublisher.h"
#include "station/MqttSettings.h"
#include "station/Settings.h"
#include "station/StationTexts.h"
#include "tests/support/MqttPeers.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr uint16_t kThermometerRom[8] = {0x28, 0x6A, 0x01, 0, 0, 0, 0, 0xDF};
constexpr uint16_t kSwitchRom[8] = {0x05, 0x11, 0x22, 0x33, 0, 0, 0, 0x1E};

TSensorInfo Thermometer() {
  TSensorInfo record(kThermometerRom);
  record.Name = "Котёл \"A\"";
  return record;
}

// The C library's numbers with a decimal comma while it lives, as in the window on a Russian desktop.
class CommaLocale {
 public:
  CommaLocale() : before_(std::setlocale(LC_ALL, nullptr)) {
    active_ = std::setlocale(LC_ALL, "ru_RU.UTF-8");
  }
  ~CommaLocale() { std::setlocale(LC_ALL, before_.c_str()); }
  bool Active() const { return active_ != nullptr; }

 private:
  std::string before_;
  const char* active_ = nullptr;
};

struct StateCase {
  TAlarmType state;
  double celsius;
  int status;
  const char* expected;
};

TEST(MqttMessages, SensorReadingIsJsonInCelsiusWithItsState) {
  MqttTopics topics({"frostwarden/boiler", "Frostwarden boiler"}, "homeassistant");
  StationTexts texts;
  TSensorInfo record = Thermometer();
  const TDateTime when = EncodeDate(2026, 12, 16) + EncodeTime(0, 40, 5);
  const StateCase cases[] = {
      {atNormal, 22, 1,
       R"("temperature":22,"unit":"°C","state":"normal","status":1,"message":null,"high":30,"low":-10,)"},
      {atHigh, 40, 1, R"("temperature":40,"unit":"°C","state":"high","status":1,"message":"Тревога макс.",)"},
      {atLow, -15, 1, R"("temperature":-15,"unit":"°C","state":"low","status":1,"message":"Тревога мин.",)"},
      {atError, 0, -300, R"("temperature":null,"unit":"°C","state":"error","status":-300,"message":)"},
  };
  for (const StateCase& c : cases) {
    const Reading reading{c.status, c.celsius, c.state, 30, -10, when};
    const MqttMessage m = topics.SensorReading(record, reading, texts, true);
    EXPECT_EQ(m.topic, "frostwarden/boiler/sensor/" + record.SerialText);
    EXPECT_TRUE(m.retain);
    EXPECT_THAT(m.payload, HasSubstr(c.expected)) << m.payload;
    EXPECT_THAT(m.payload, HasSubstr(R"({"name":"Котёл \"A\"","serial":")"));
    EXPECT_THAT(m.payload, HasSubstr(R"("family":"28")"));
    EXPECT_THAT(m.payload, HasSubstr(R"("time":"2026-12-16T00:40:05)"));
  }
}

// The sensors' fractions of a degree under a decimal comma.
TEST(MqttMessages, ReadingsAreExactJsonNumbersInACommaLocale) {
  CommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << "the ru_RU.UTF-8 locale is not installed (scripts/deps.sh makes it)";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 0.5);
  ASSERT_STREQ(probe, "0,5");
  MqttTopics topics({"fw/x", "Frostwarden x"}, "ha");
  StationTexts texts;
  TSensorInfo record = Thermometer();
  std::vector<std::string> payloads, expected;
  for (const double celsius : {-20.875, 12.375, 100.0625, -0.0625, 21.5, 0.0}) {
    payloads.push_back(topics.SensorReading(record, Reading{.celsius = celsius}, texts, false).payload);
    expected.push_back(JsonNumber(celsius));
  }
  EXPECT_EQ(JsonNumber(-20.875), "-20.875");
  EXPECT_EQ(JsonNumber(100.0625), "100.0625");
  EXPECT_EQ(JsonNumber(-0.0625), "-0.0625");
  EXPECT_EQ(JsonNumber(-0.00001), "0");
  const std::vector<std::string> read = test::JsonReadBack(payloads);
  ASSERT_EQ(read.size(), payloads.size());
  for (size_t i = 0; i < read.size(); ++i)
    EXPECT_THAT(read[i], HasSubstr("\"temperature\":" + expected[i] + ",")) << payloads[i];
}

TEST(MqttMessages, SwitchState) {
  MqttTopics topics({"fw/x", "Frostwarden x"}, "ha");
  TSensorInfo relay(kSwitchRom);
  relay.Name = "Насос";
  relay.Data = {1, 1, 0, 0};
  TSensorInfo owner = Thermometer();
  EXPECT_EQ(topics.SwitchState(relay, &owner, false).payload,
            R"({"name":"Насос","serial":")" + relay.SerialText +
                R"(","state":"on","level":"low","owner":"Котёл \"A\""})");
  EXPECT_THAT(topics.SwitchState(relay, nullptr, false).payload, HasSubstr(R"("owner":null)"));
}

// Home Assistant's MQTT discovery: the entity id it is to take (object_id is deprecated), attributes,
// display precision, expiry, device and origin; each thermometer's alarms are binary sensors of their own.
TEST(MqttMessages, DiscoveryConfigsAsHomeAssistantReadsThem) {
  MqttTopics topics({"fw/x", "Frostwarden x"}, "ha");
  StationTexts texts;
  const TSensorInfo thermometer = Thermometer();
  const std::string serial = thermometer.SerialText, id = "frostwarden_" + serial;
  const std::vector<MqttMessage> configs = topics.SensorDiscovery(thermometer, texts, {2, 42});
  ASSERT_EQ(configs.size(), 3u);
  EXPECT_EQ(topics.SensorConfigs(serial),
            (std::vector<std::string>{configs[0].topic, configs[1].topic, configs[2].topic}));
  EXPECT_EQ(configs[0].topic, "ha/sensor/" + id + "/config");
  EXPECT_EQ(configs[1].topic, "ha/binary_sensor/" + id + "_high/config");
  EXPECT_EQ(configs[2].topic, "ha/binary_sensor/" + id + "_low/config");
  TSensorInfo relay(kSwitchRom);
  relay.Name = "Насос";
  const MqttMessage sw = topics.SwitchDiscovery(relay, {1, 42});
  EXPECT_EQ(sw.topic, "ha/binary_sensor/frostwarden_" + relay.SerialText + "/config");

  std::vector<std::string> payloads;
  for (const MqttMessage& m : configs)
    payloads.push_back(m.payload);
  payloads.push_back(sw.payload);
  const std::vector<std::string> read = test::JsonReadBack(payloads);
  ASSERT_EQ(read.size(), 4u);
  for (const std::string& config : read) {
    EXPECT_THAT(config, Not(HasSubstr("object_id")));
    for (
        const char* part :
        {R"("availability_topic":"fw/x/status")", R"("expire_after":42)",
         R"("device":{"identifiers":["frostwarden_fw/x"],"manufacturer":"Frostwarden","model":"1-Wire station","name":"Frostwarden x","sw_version":")",
         R"("origin":{"name":"Frostwarden","sw_version":")"})
      EXPECT_THAT(config, HasSubstr(part));
  }
  for (const char* part :
       {R"("default_entity_id":"sensor.frostwarden_)", R"("device_class":"temperature")",
        R"("state_class":"measurement")", R"("suggested_display_precision":2)",
        R"("unit_of_measurement":"°C")", R"("value_template":"{{ value_json.temperature }}")",
        R"("json_attributes_template":"{{ {'alarm': value_json.state)", R"("name":"Котёл \"A\"")"})
    EXPECT_THAT(read[0], HasSubstr(part));
  EXPECT_THAT(read[0], HasSubstr(R"("json_attributes_topic":"fw/x/sensor/)" + serial + "\""));
  EXPECT_THAT(read[0], HasSubstr(R"("state_topic":"fw/x/sensor/)" + serial + "\""));
  EXPECT_THAT(read[0], Not(HasSubstr("value_json.time")));
  EXPECT_THAT(read[1], HasSubstr(R"("device_class":"heat")"));
  EXPECT_THAT(read[1], HasSubstr(R"("name":"Котёл \"A\": Тревога макс.")"));
  EXPECT_THAT(read[1], HasSubstr(R"("default_entity_id":"binary_sensor.frostwarden_)"));
  EXPECT_THAT(read[2], HasSubstr(R"("device_class":"cold")"));
  EXPECT_THAT(read[2], HasSubstr("'low': 'ON'"));
  EXPECT_THAT(read[3], HasSubstr(R"("device_class":"power")"));
  EXPECT_THAT(read[3], HasSubstr(R"("payload_on":"on")"));
  EXPECT_THAT(read[3], HasSubstr(R"("state_topic":"fw/x/switch/)" + relay.SerialText + "\""));
  // Home Assistant's entity ids are lower case, whatever the serial's hexadecimal digits.
  for (const std::string& config : read) {
    const size_t at = config.find(R"("default_entity_id":")") + 21;
    const std::string entity = config.substr(at, config.find('"', at) - at);
    EXPECT_EQ(entity.find_first_of("ABCDEF"), std::string::npos) << entity;
  }
}

TEST(MqttMessages, JsonStringsEscapeWhatJsonForbids) {
  EXPECT_EQ(JsonString("a\"b\\c\nd\x01"), R"("a\"b\\c\u000ad\u0001")");
}

// Three cycles of the bank as set, never under half a minute.
TEST(MqttMessages, ExpiryCoversAFewCycles) {
  FakeClockPump pump;
  TDS1820 bank(pump);
  for (uint16_t i = 1; i <= 4; ++i)
    bank.Add(std::array<uint16_t, 8>{0x28, i, 0, 0, 0, 0, 0, 0});
  bank.TimeConv = 750;
  EXPECT_EQ(ExpireAfter(10, bank), 42);  // 3 × (10 s + 4 × 0.75 s conversions + 4 × 0.25 s reads)
  bank.SkipFamily = true;
  EXPECT_EQ(ExpireAfter(60, bank), 186);  // one broadcast conversion
  EXPECT_EQ(ExpireAfter(1, bank), 30);
}

TEST(MqttSettings, DefaultsRoundTripAndThePasswordFileRule) {
  test::ScratchFolder folder;
  IniFile ini(folder.File("Frostwarden.INI"));
  StationSettings settings = ReadSettings(ini, {folder.path, {}});
  EXPECT_FALSE(settings.Mqtt.Enabled);
  EXPECT_EQ(settings.Mqtt.EffectivePort(), 1883);
  EXPECT_EQ(settings.Mqtt.MaxReconnectDelay, 60);
  settings.Mqtt.TLS = true;
  EXPECT_EQ(settings.Mqtt.EffectivePort(), 8883);
  settings.Mqtt.Enabled = true;
  settings.Mqtt.Prefix = "plant/boiler//";
  settings.Mqtt.User = "station";
  settings.Mqtt.MaxReconnectDelay = 5;
  WriteSettings(ini, settings);
  ASSERT_TRUE(ini.Save());
  const StationSettings again = ReadSettings(IniFile(folder.File("Frostwarden.INI")), {folder.path, {}});
  EXPECT_EQ(again.Mqtt, settings.Mqtt);
  EXPECT_EQ(IdentityOf(again.Mqtt, folder.path).prefix, "plant/boiler");
  EXPECT_EQ(IdentityOf(again.Mqtt, folder.path).deviceName, "Frostwarden boiler");

  const std::string password = folder.File("password");
  std::ofstream(password) << "s3cret\nignored";
  std::string error;
  for (mode_t loose : {0640, 0604}) {
    ::chmod(password.c_str(), loose);
    EXPECT_FALSE(ReadPasswordFile(password, error));
    EXPECT_THAT(error, HasSubstr("chmod 600"));
  }
  ::chmod(password.c_str(), 0600);
  EXPECT_EQ(ReadPasswordFile(password, error), "s3cret");
  EXPECT_FALSE(ReadPasswordFile(folder.File("missing"), error));
  EXPECT_THAT(error, HasSubstr("cannot be read"));
}

// Two station folders on one host are two stations; one folder is the same station run after run.
TEST(MqttSettings, DefaultIdentityIsTheStationFolders) {
  test::ScratchFolder folder;
  const MqttKeys keys;
  const MqttIdentity usual = IdentityOf(keys, folder.path / "frostwarden");
  const MqttIdentity boiler = IdentityOf(keys, folder.path / "boiler-room");
  const MqttIdentity elsewhere = IdentityOf(keys, folder.path / "other" / "boiler-room");
  EXPECT_THAT(usual.prefix, ::testing::MatchesRegex("frostwarden/[^/+#]+-[0-9a-f]{8}"));
  EXPECT_NE(usual.prefix, boiler.prefix);
  EXPECT_NE(boiler.prefix, elsewhere.prefix);
  EXPECT_EQ(IdentityOf(keys, folder.path / "boiler-room").prefix, boiler.prefix);
  EXPECT_EQ(IdentityOf(keys, folder.path / "x" / ".." / "boiler-room").prefix, boiler.prefix);
  EXPECT_THAT(usual.deviceName, ::testing::StartsWith("Frostwarden "));
  EXPECT_THAT(usual.deviceName, Not(HasSubstr("frostwarden")));
  EXPECT_THAT(boiler.deviceName, ::testing::EndsWith(" boiler-room"));
}

TEST(MqttSettings, TopicsTheBrokerRefuses) {
  const StationTexts texts;
  struct Case {
    const char* prefix;
    const char* discoveryPrefix;
    bool discovery;
    const char* problem;  // the start of the message, or null
  };
  const Case cases[] = {
      {"", "homeassistant", true, nullptr},
      {"plant/boiler/", "homeassistant", true, nullptr},
      {"plant/+/boiler", "homeassistant", true, "Префикс тем MQTT \"plant/+/boiler\" не подходит"},
      {"plant/#", "homeassistant", true, "Префикс тем MQTT \"plant/#\" не подходит"},
      {"$SYS/x", "homeassistant", true, "Префикс тем MQTT \"$SYS/x\" не подходит"},
      {"", "", true, "Префикс обнаружения \"\" не подходит"},
      {"", " ", true, "Префикс обнаружения \"\" не подходит"},
      {"", "homeassistant/", true, "Префикс обнаружения \"homeassistant/\" не подходит"},
      {"", "home+assistant", true, "Префикс обнаружения \"home+assistant\" не подходит"},
      {"", "", false, nullptr},  // no discovery, no discovery prefix needed
  };
  for (const Case& c : cases) {
    MqttKeys keys;
    keys.Prefix = c.prefix;
    keys.DiscoveryPrefix = c.discoveryPrefix;
    keys.Discovery = c.discovery;
    const std::string problem = TopicProblem(keys, texts);
    if (c.problem)
      EXPECT_THAT(problem, ::testing::StartsWith(c.problem)) << c.prefix << " | " << c.discoveryPrefix;
    else
      EXPECT_EQ(problem, "") << c.prefix << " | " << c.discoveryPrefix;
  }
}

}  // namespace
}  // namespace fw
