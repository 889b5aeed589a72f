// What the station publishes to a broker, checked without one: payloads, discovery configs, the
// settings section and the password file's rule.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "app/core/MqttMessages.h"
#include "app/core/MqttSettings.h"
#include "app/core/Settings.h"
#include "app/core/StationTexts.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

using ::testing::HasSubstr;

constexpr uint16_t kThermometerRom[8] = {0x28, 0x6A, 0x01, 0, 0, 0, 0, 0xDF};
constexpr uint16_t kSwitchRom[8] = {0x05, 0x11, 0x22, 0x33, 0, 0, 0, 0x1E};

TSensorInfo Thermometer() {
  TSensorInfo record(kThermometerRom);
  record.Name = "Котёл \"A\"";
  record.Data.assign(kThermoDataSize, 0);
  record.Data[2] = 30;
  record.Data[3] = static_cast<int16_t>(-10 & 0xFF);  // TL as the scratchpad byte
  return record;
}

struct StateCase {
  TAlarmType state;
  double shown;  // in Fahrenheit, as the station shows it
  int status;
  const char* expected;
};

TEST(MqttMessages, SensorReadingIsJsonInCelsiusWithItsState) {
  MqttTopics topics("frostwarden/boiler", "homeassistant", "boiler");
  StationTexts texts;
  TSensorInfo record = Thermometer();
  const TDateTime when = EncodeDate(2026, 12, 16) + EncodeTime(0, 40, 5);
  const StateCase cases[] = {
      {atNormal, 71.6, 1, R"("temperature":22,"unit":"°C","state":"normal","status":1,"high":30,"low":-10,)"},
      {atHigh, 104, 1,
       R"("temperature":40,"unit":"°C","state":"high","status":1,"message":"Тревога макс.",)"},
      {atLow, 5, 1, R"("temperature":-15,"unit":"°C","state":"low","status":1,"message":"Тревога мин.",)"},
      {atError, -1300, -300, R"("temperature":null,"unit":"°C","state":"error","status":-300,"message":)"},
  };
  for (const StateCase& c : cases) {
    record.Data[kDataStatus] = static_cast<int16_t>(c.status);
    const MqttMessage m =
        topics.SensorReading({0, &record, c.shown, c.state}, tfFarenheit, texts, when, true);
    EXPECT_EQ(m.topic, "frostwarden/boiler/sensor/" + record.SerialText);
    EXPECT_TRUE(m.retain);
    EXPECT_THAT(m.payload, HasSubstr(c.expected)) << m.payload;
    EXPECT_THAT(m.payload, HasSubstr(R"({"name":"Котёл \"A\"","serial":")"));
    EXPECT_THAT(m.payload, HasSubstr(R"("family":"28")"));
    EXPECT_THAT(m.payload, HasSubstr(R"("time":"2026-12-16T00:40:05)"));
  }
}

TEST(MqttMessages, SwitchStateAndDiscoveryConfigs) {
  MqttTopics topics("fw/x", "ha", "x");
  TSensorInfo relay(kSwitchRom);
  relay.Name = "Насос";
  relay.Data = {1, 1, 0, 0};
  TSensorInfo owner = Thermometer();
  EXPECT_EQ(topics.SwitchState(relay, &owner, false).payload,
            R"({"name":"Насос","serial":")" + relay.SerialText +
                R"(","state":"on","level":"low","owner":"Котёл \"A\""})");
  EXPECT_THAT(topics.SwitchState(relay, nullptr, false).payload, HasSubstr(R"("owner":null)"));

  const MqttMessage sensor = topics.SensorDiscovery(owner);
  EXPECT_EQ(sensor.topic, "ha/sensor/frostwarden_" + owner.SerialText + "/config");
  EXPECT_TRUE(sensor.retain);
  for (const char* part :
       {R"("device_class":"temperature")", R"("state_class":"measurement")", R"("unit_of_measurement":"°C")",
        R"("availability_topic":"fw/x/status")", R"("value_template":"{{ value_json.temperature }}")",
        R"("device":{"identifiers":[)"})
    EXPECT_THAT(sensor.payload, HasSubstr(part));
  const MqttMessage sw = topics.SwitchDiscovery(relay);
  EXPECT_EQ(sw.topic, "ha/binary_sensor/frostwarden_" + relay.SerialText + "/config");
  EXPECT_THAT(sw.payload, HasSubstr(R"("state_topic":"fw/x/switch/)" + relay.SerialText));
}

TEST(MqttMessages, JsonStringsEscapeWhatJsonForbids) {
  EXPECT_EQ(JsonString("a\"b\\c\nd\x01"), R"("a\"b\\c\u000ad\u0001")");
}

TEST(MqttSettings, DefaultsRoundTripAndThePasswordFileRule) {
  test::ScratchFolder folder;
  IniFile ini(folder.File("Frostwarden.INI"));
  StationSettings settings = ReadSettings(ini, {folder.path, {}});
  EXPECT_FALSE(settings.Mqtt.Enabled);
  EXPECT_EQ(settings.Mqtt.EffectivePort(), 1883);
  settings.Mqtt.TLS = true;
  EXPECT_EQ(settings.Mqtt.EffectivePort(), 8883);
  EXPECT_THAT(settings.Mqtt.EffectivePrefix(), ::testing::StartsWith("frostwarden/"));
  settings.Mqtt.Enabled = true;
  settings.Mqtt.Prefix = "plant/boiler//";
  settings.Mqtt.User = "station";
  WriteSettings(ini, settings);
  ASSERT_TRUE(ini.Save());
  const StationSettings again = ReadSettings(IniFile(folder.File("Frostwarden.INI")), {folder.path, {}});
  EXPECT_EQ(again.Mqtt, settings.Mqtt);
  EXPECT_EQ(again.Mqtt.EffectivePrefix(), "plant/boiler");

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

}  // namespace
}  // namespace fw
