// The headless station publishing to a real mosquitto broker on 127.0.0.1: plain, with a password file,
// with TLS on certificates made here; the last will after a kill, a broker restarted mid-run, a TLS link
// whose library thread gave up, two station folders on one host, and topics the broker would refuse.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

#include "base/IniFile.h"
#include "station/EventUnit.h"
#include "station/StationFolder.h"
#include "tests/cli/CliRun.h"
#include "tests/support/MqttPeers.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Broker;
using test::Listener;
using test::RunCli;
using test::RunningStation;
using test::WaitFor;
using ::testing::HasSubstr;

// Runs the demo station as an MQTT publisher against a local broker and watches the traffic with
// separate listening clients. The fixture makes the station, and the tests then start a broker,
// write its port into the settings and run the program, for a few cycles or in the background. A
// listener connected before the run sees the messages as they pass; one connected afterwards sees
// only what the broker retained. What the station thought of the link is read from its journal.
// Certificates must exist before a TLS broker starts, and settings must be saved before the
// station does.
bool StartsWith(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0;
}

class MqttBrokerTest : public ::testing::Test {
 protected:
  // A skip in `SetUp` also keeps the test body from running, so without the broker no test gets as
  // far as using the station.
  void SetUp() override {
    if (!fs::exists(test::kMosquitto))
      GTEST_SKIP() << "mosquitto is not installed (scripts/deps.sh installs it)";
    ASSERT_EQ(RunCli({"demo", home.string()}).status, 0);
  }
  // The demo station in `folder` publishing to a broker on `port`, with a short interval.
  static void Configure(const fs::path& folder, int port, const std::function<void(IniFile&)>& more = {}) {
    // The existing settings are loaded and only the keys named here are set, so a key that an
    // earlier call changed through `more` stays as it was unless it is among them.
    IniFile ini(StationPaths{folder, {}}.Settings().string());
    ini.WriteFloat("Measurement", "IntervalT", 0.1);
    ini.WriteInteger("Measurement", "TConvert", 10);
    ini.WriteInteger("MQTT", "Enabled", 1);
    ini.WriteString("MQTT", "Host", "127.0.0.1");
    ini.WriteInteger("MQTT", "Port", port);
    ini.WriteString("MQTT", "Prefix", "fw/demo");
    // Runs last so that a test can override the defaults above, for instance the host or the
    // prefix.
    if (more) more(ini);
    ASSERT_TRUE(ini.Save());
  }
  void Configure(int port, const std::function<void(IniFile&)>& more = {}) { Configure(home, port, more); }
  // Returns copies of the entries, because the log they are read from ends with this function. The
  // file is read again on each call, so a later run's entries are seen.
  std::vector<EventEntry> Journal() const {
    EventLog journal;
    journal.LoadFromFile((home / "Data" / "event.dat").string());
    std::vector<EventEntry> entries;
    for (size_t i = 0; i < journal.Count(); ++i)
      entries.push_back(*journal.Items(i));
    return entries;
  }
  // Both parts must be found in the same entry. The default empty `extraPart` is found in any
  // string, so then only the event text decides.
  bool Journaled(const std::string& part, const std::string& extraPart = {}) const {
    for (const EventEntry& e : Journal())
      if (e.Event.find(part) != std::string::npos && e.Extra.find(extraPart) != std::string::npos)
        return true;
    return false;
  }
  // Each call overwrites the same file. The mode is set explicitly with `chmod`, because the mode
  // of a newly created file depends on the umask and an existing file would keep its old one.
  std::string PasswordFile(const std::string& password, mode_t mode) {
    const fs::path file = scratch.path / "password";
    std::ofstream(file) << password << "\n";
    ::chmod(file.c_str(), mode);
    return file.string();
  }
  // A plain text search, not a JSON parser: it works for string values without escaped quotes and
  // returns an empty string when the name is missing or its value is a number or null. With
  // `{"serial":"28AB"}` and `serial`, the start text is 10 characters long and found at 1, the
  // closing quote is at 15, and 15 - 1 - 10 = 4 characters are returned.
  static std::string Member(const std::string& payload, const std::string& name) {
    const std::string start = "\"" + name + "\":\"";
    const size_t at = payload.find(start);
    if (at == std::string::npos) return {};
    return payload.substr(at + start.size(), payload.find('"', at + start.size()) - at - start.size());
  }
  static std::string SerialOf(const std::string& payload) { return Member(payload, "serial"); }
  // A CA, a server certificate for localhost signed by it, and a certificate of another CA.
  void MakeCertificates() {
    // The steps are joined with `&&`, so one failure makes the whole command fail. `-nodes` leaves
    // the keys without a passphrase, which nobody could type for the broker. The host names go
    // into a file of their own because they are added when the CA signs, through `-extfile`.
    const std::string make =
        "cd " + dir +
        " && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out "
        "ca.crt -subj /CN=FrostwardenTestCA -days 2 2>/dev/null"
        " && openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key -out "
        "server.csr -subj /CN=localhost 2>/dev/null"
        " && printf 'subjectAltName=DNS:localhost,IP:127.0.0.1' > san.ext"
        " && openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -out server.crt -days "
        "2"
        " -extfile san.ext 2>/dev/null"
        " && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout other.key"
        " -out other.crt -subj /CN=SomeoneElse -days 2 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
  }
  // These lines name files that `MakeCertificates` writes, so that must have run before a broker
  // starts with them.
  std::string TlsListenerLines() const {
    return "allow_anonymous true\ncafile " + dir + "/ca.crt\ncertfile " + dir + "/server.crt\nkeyfile " +
           dir + "/server.key\n";
  }
  // The station on the TLS broker at `port`, retrying each second at most.
  void ConfigureTls(int port) {
    // The callback runs after the defaults, so `localhost`, a name in the server certificate,
    // replaces the numeric host.
    Configure(port, [&](IniFile& ini) {
      ini.WriteString("MQTT", "Host", "localhost");
      ini.WriteInteger("MQTT", "TLS", 1);
      ini.WriteString("MQTT", "CAFile", dir + "/ca.crt");
      ini.WriteInteger("MQTT", "MaxReconnectDelay", 1);
    });
  }
  // `home` and `dir` are built from `scratch`, so it must stay declared before them.
  test::ScratchFolder scratch;
  const fs::path home = scratch.path / "station";
  const std::string dir = scratch.path.string();
};

TEST_F(MqttBrokerTest, EveryTopicRetainedEveryCycleDiscoveryAndAGoodbye) {
  Broker broker(scratch.path, "allow_anonymous true\n");
  Configure(broker.port);
  // Must be listening before the station starts: the retained status keeps only its last value, so
  // `online` can be seen only as it passes.
  Listener live(broker.port);
  ASSERT_TRUE(live.Ready());
  auto run = RunCli({"monitor", "--home", home.string(), "--cycles", "3"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The goodbye is the last status the station sends, so once it is here the earlier `online` on
  // the same topic has arrived too and needs no wait.
  EXPECT_TRUE(WaitFor([&] { return live.Last("fw/demo/status") == "offline"; }));
  EXPECT_TRUE(live.Saw("fw/demo/status", "online"));
  // The log writes only changes by default; the broker still gets every reading of every cycle.
  int constantSensors = 0;
  for (const auto& m : live.Messages())
    if (StartsWith(m.topic, "fw/demo/sensor/") && m.payload.find(R"("name":"Office")") != std::string::npos)
      ++constantSensors;
  // One reading of the unchanging sensor for each of the three cycles.
  EXPECT_EQ(constantSensors, 3);

  // A newcomer gets the station's picture from the retained messages alone.
  Listener late(broker.port);
  // A new subscriber gets at most one retained message for each topic, so one status is all there
  // is.
  ASSERT_TRUE(WaitFor([&] { return late.On("fw/demo/status").size() == 1; }));
  EXPECT_EQ(late.On("fw/demo/status")[0].payload, "offline");
  int sensors = 0, switches = 0, sensorConfigs = 0, alarmConfigs = 0, switchConfigs = 0;
  // 33 is the sum of the counts expected below with the status: 1 + 7 + 2 + 7 + 14 + 2. The result
  // of the wait is not tested, because the separate counts say more clearly what is absent.
  WaitFor([&] { return late.Messages().size() >= 33; }, 3s);
  for (const auto& m : late.Messages()) {
    // The broker sets this flag on messages it delivers from its store to a new subscription, so
    // it proves that they were retained.
    EXPECT_TRUE(m.retain) << m.topic;
    if (StartsWith(m.topic, "fw/demo/sensor/")) {
      ++sensors;
      EXPECT_EQ(m.topic, "fw/demo/sensor/" + SerialOf(m.payload));
    }
    if (StartsWith(m.topic, "fw/demo/switch/")) ++switches;
    if (StartsWith(m.topic, "homeassistant/sensor/frostwarden_")) {
      ++sensorConfigs;
      EXPECT_THAT(m.payload, HasSubstr(R"("device_class":"temperature")"));
    }
    if (StartsWith(m.topic, "homeassistant/binary_sensor/frostwarden_")) {
      // Alarms and switches are both announced as binary sensors; only the end of the topic tells
      // them apart. Seven sensors with a high and a low alarm each make 14.
      const bool alarm = m.topic.ends_with("_high/config") || m.topic.ends_with("_low/config");
      // The conditional yields one of the two counters itself, not a copy, so the chosen one is
      // incremented.
      ++(alarm ? alarmConfigs : switchConfigs);
      EXPECT_THAT(m.payload, HasSubstr(alarm ? R"("device_class":")" : R"("device_class":"power")"));
    }
  }
  EXPECT_EQ(sensors, 7);  // the switched-off one too
  EXPECT_EQ(switches, 2);
  EXPECT_EQ(sensorConfigs, 7);
  EXPECT_EQ(alarmConfigs, 14);
  EXPECT_EQ(switchConfigs, 2);
  bool serverRoomHigh = false, boilerError = false;
  for (const auto& m : late.Messages()) {
    // Name and state must be in the same message; `|=` keeps a match found earlier while the loop
    // goes on.
    serverRoomHigh |= m.payload.find(R"("name":"Server room")") != std::string::npos &&
                      m.payload.find(R"("state":"high")") != std::string::npos;
    boilerError |= m.payload.find(R"("name":"Boiler")") != std::string::npos &&
                   m.payload.find(R"("temperature":null)") != std::string::npos;
  }
  EXPECT_TRUE(serverRoomHigh);
  EXPECT_TRUE(boilerError);
  EXPECT_TRUE(Journaled("MQTT"));

  // A sensor deleted while no station ran leaves Home Assistant at the next start, with its alarms.
  std::string office;
  // The serial has to be taken from the retained reading now, since after the deletion nothing
  // will carry it.
  for (const auto& m : late.Messages())
    if (m.payload.find(R"("name":"Office")") != std::string::npos && StartsWith(m.topic, "fw/demo/sensor/"))
      office = SerialOf(m.payload);
  ASSERT_FALSE(office.empty());
  ASSERT_EQ(RunCli({"sensors", "delete", "Office", "--home", home.string()}).status, 0);
  // The withdrawal is up to the next start, so one cycle is enough.
  ASSERT_EQ(RunCli({"monitor", "--home", home.string(), "--cycles", "1"}).status, 0);
  Listener after(broker.port);
  ASSERT_TRUE(WaitFor([&] { return !after.On("fw/demo/status").empty(); }));
  // The absence of a message cannot be waited for, so this pause gives any retained leftover time
  // to arrive before the checks.
  std::this_thread::sleep_for(300ms);
  for (const char* config : {"/config", "_high/config", "_low/config"})
    EXPECT_TRUE(after.On("homeassistant/sensor/frostwarden_" + office + config).empty() &&
                after.On("homeassistant/binary_sensor/frostwarden_" + office + config).empty())
        << config;
  EXPECT_TRUE(after.On("fw/demo/sensor/" + office).empty());
  int configs = 0;
  for (const auto& m : after.Messages())
    configs += StartsWith(m.topic, "homeassistant/sensor/frostwarden_") ? 1 : 0;
  // One of the seven sensors is gone; the other six must still be announced.
  EXPECT_EQ(configs, 6);
}

// The time of day in seconds of each cycle in what a monitoring station printed, a line a cycle.
std::vector<int> CycleTimes(const std::string& printed) {
  std::istringstream lines(printed);
  std::vector<int> seconds;
  // Lines without colons in the places of a clock time are passed over, so other output does not
  // count as a cycle. `01:02:03` followed by readings gives 3600 + 120 + 3 = 3723.
  for (std::string line; std::getline(lines, line);)
    if (line.size() > 8 && line[2] == ':' && line[5] == ':')
      seconds.push_back(std::stoi(line.substr(0, 2)) * 3600 + std::stoi(line.substr(3, 2)) * 60 +
                        std::stoi(line.substr(6, 2)));
  return seconds;
}

// Reads the file from the beginning on each call, so it can be polled while the station is still
// writing to it.
size_t PrintedCycles(const std::string& output) {
  std::ifstream file(output);
  return CycleTimes({std::istreambuf_iterator<char>(file), {}}).size();
}

TEST_F(MqttBrokerTest, KilledStationLeavesItsLastWillAndARestartedBrokerCostsNoCycle) {
  Broker broker(scratch.path, "allow_anonymous true\n");
  Configure(broker.port);
  Listener live(broker.port);
  ASSERT_TRUE(live.Ready());
  const std::string output = (scratch.path / "monitor.out").string();
  // Without `--cycles` the station runs until it is killed, and the call returns while it is
  // running.
  const pid_t station = test::SpawnCli({"monitor", "--home", home.string()}, output);
  // Being online means that the broker has accepted the connection, and the last will comes with
  // that connection.
  ASSERT_TRUE(WaitFor([&] { return live.Saw("fw/demo/status", "online"); }));

  broker.Stop();
  // At ten cycles a second, about fifteen cycles fall into the time without a broker.
  std::this_thread::sleep_for(1500ms);
  // Both counts are taken while the broker is down, so whatever is added to the messages was
  // delivered after the restart.
  const size_t before = live.Messages().size();
  const size_t cyclesBefore = PrintedCycles(output);
  broker.Start();
  // Both clients come back by themselves; the station sends what waited and goes on.
  EXPECT_TRUE(WaitFor([&] { return live.Messages().size() > before + 8; }, 15s));
  EXPECT_TRUE(WaitFor([&] { return PrintedCycles(output) > cyclesBefore + 10; }, 15s));

  ::kill(station, SIGKILL);
  ::waitpid(station, nullptr, 0);
  // SIGKILL leaves the process no chance to say goodbye, so this `offline` can only be the will
  // published by the broker.
  EXPECT_TRUE(WaitFor([&] { return live.Last("fw/demo/status") == "offline"; }));

  // One line a cycle, about ten a second: a gap of two seconds would be a cycle that waited for the broker.
  const std::string printed = test::SlurpAndRemove(output);
  const std::vector<int> seconds = CycleTimes(printed);
  ASSERT_GT(seconds.size(), 10u) << printed;
  // The times have whole seconds only, so neighbours may differ by 0 or 1. Adding a day before the
  // remainder handles midnight: from 23:59:59 to 00:00:00 is -86399 + 86400 = 1.
  for (size_t i = 1; i < seconds.size(); ++i)
    EXPECT_LE((seconds[i] - seconds[i - 1] + 86400) % 86400, 1) << "line " << i;
}

// A broker behind a proxy that still accepts while the broker is down (a container being started) makes
// the library's TLS handshake fail, which ends its network thread; the watchdog brings a new client.
TEST_F(MqttBrokerTest, TlsLinkComesBackAfterABrokerDownAtStartAndAfterARestart) {
  MakeCertificates();
  // The last argument leaves the broker down for now, but its port is already known and can go
  // into the settings.
  Broker broker(scratch.path, TlsListenerLines(), false);
  ConfigureTls(broker.port);
  RunningStation station(home);
  {
    // Takes the broker's own port, and must be gone before the broker can listen there; the inner
    // block ends its life in time.
    test::DroppingPort proxy(broker.port);
    // A second connection shows that the station tried again after the first was dropped.
    ASSERT_TRUE(WaitFor([&] { return proxy.Accepted() >= 2; }));
  }
  broker.Start();
  const auto up = std::chrono::steady_clock::now();
  {
    Listener live(broker.port, dir + "/ca.crt");
    ASSERT_TRUE(WaitFor([&] { return live.Last("fw/demo/status") == "online"; }, 15s)) << "down at start";
    const auto first = live.On("fw/demo/status").front().arrived;
    // The time goes into the test report only; the limit that counts is the 15 seconds of the wait
    // above.
    RecordProperty("reconnect_after_start_ms",
                   std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(first - up).count()));
  }

  // The same outage again, this time for a station that already had a working link.
  broker.Stop();
  {
    test::DroppingPort proxy(broker.port);
    ASSERT_TRUE(WaitFor([&] { return proxy.Accepted() >= 2; }));
  }
  broker.Start();
  const auto back = std::chrono::steady_clock::now();
  Listener live(broker.port, dir + "/ca.crt");
  // The broker kept nothing: every reading seen now is the running station's own.
  std::string office;
  // The topic is taken from the last message that names the sensor, so a reading replaces the
  // discovery message, which carries the same name. Three messages there show that publishing goes
  // on and did not stop after one.
  ASSERT_TRUE(WaitFor(
      [&] {
        for (const auto& m : live.Messages())
          if (m.payload.find(R"("name":"Office")") != std::string::npos) office = m.topic;
        return !office.empty() && live.On(office).size() >= 3;
      },
      15s))
      << "restarted";
  RecordProperty(
      "reconnect_after_restart_ms",
      std::to_string(
          std::chrono::duration_cast<std::chrono::milliseconds>(live.On(office)[0].arrived - back).count()));
  // An orderly stop, after which the listener must still hear the goodbye over the renewed link.
  station.Stop();
  EXPECT_TRUE(WaitFor([&] { return live.Last("fw/demo/status") == "offline"; }));
}

TEST_F(MqttBrokerTest, TwoStationFoldersOnOneHostKeepApart) {
  Broker broker(scratch.path, "allow_anonymous true\n");
  const fs::path second = scratch.path / "boiler-room";
  ASSERT_EQ(RunCli({"demo", second.string()}).status, 0);
  // Without a configured prefix each station has to find its own, and that is what must keep the
  // two apart.
  for (const fs::path& folder : {home, second})
    Configure(folder, broker.port, [](IniFile& ini) { ini.DeleteKey("MQTT", "Prefix"); });
  // The second station never had an "Office": what the first announced of it is not the second's to withdraw.
  ASSERT_EQ(RunCli({"sensors", "delete", "Office", "--home", second.string()}).status, 0);
  Listener live(broker.port);
  ASSERT_TRUE(live.Ready());
  // The first station runs to its end before the second starts, so its status topic is the first
  // to be heard.
  ASSERT_EQ(RunCli({"monitor", "--home", home.string(), "--cycles", "2"}).status, 0);
  RunningStation boiler(second);

  std::vector<std::string> statuses;
  // The list is built anew at each poll, without duplicates and in order of arrival: index 0 is
  // the first station, index 1 the second.
  ASSERT_TRUE(WaitFor([&] {
    statuses.clear();
    for (const auto& m : live.Messages())
      if (StartsWith(m.topic, "frostwarden/") && m.topic.ends_with("/status") &&
          std::find(statuses.begin(), statuses.end(), m.topic) == statuses.end())
        statuses.push_back(m.topic);
    return statuses.size() == 2 && live.Last(statuses[1]) == "online";
  }));
  // The first station's goodbye greyed out only its own entities.
  EXPECT_EQ(live.Last(statuses[0]), "offline");
  EXPECT_EQ(live.Last(statuses[1]), "online");
  // Each station is a device of its own, named after its host and, past the usual one, its folder.
  std::set<std::string> devices;
  std::string officeConfig;
  for (const auto& m : live.Messages()) {
    // An empty payload withdraws a retained announcement and holds no device to compare.
    if (!StartsWith(m.topic, "homeassistant/") || m.payload.empty()) continue;
    const size_t ids = m.payload.find(R"("identifiers":[")");
    // The text from `identifiers` to the closing bracket serves as the device's key, and the set
    // keeps each different one once.
    devices.insert(m.payload.substr(ids, m.payload.find(']', ids) - ids));
    if (m.payload.find(R"("name":"Office")") != std::string::npos) officeConfig = m.topic;
  }
  EXPECT_EQ(devices.size(), 2u);
  // Cutting `/status` off the first station's topic leaves the prefix it chose.
  const std::string firstPrefix = statuses[0].substr(0, statuses[0].size() - std::string("/status").size());
  ASSERT_FALSE(officeConfig.empty());
  // Looks at the latest message on that topic: a withdrawal would be empty, and a takeover would
  // name the other station's prefix.
  EXPECT_THAT(live.Last(officeConfig), HasSubstr(R"("state_topic":")" + firstPrefix + "/sensor/"))
      << "withdrawn or taken over by a station that never had it";
  boiler.Stop();

  // A station started again is the same station.
  const size_t before = live.Messages().size();
  ASSERT_EQ(RunCli({"monitor", "--home", home.string(), "--cycles", "1"}).status, 0);
  ASSERT_TRUE(WaitFor([&] { return live.Messages().size() > before + 3; }));
  const auto messages = live.Messages();
  // Only messages since the restart count; a status under any other topic would mean that the
  // station had taken a new identity.
  for (size_t i = before; i < messages.size(); ++i) {
    if (messages[i].topic.ends_with("/status")) {
      EXPECT_EQ(messages[i].topic, statuses[0]);
    }
  }
}

TEST_F(MqttBrokerTest, TopicsTheBrokerRefusesAreJournaledAndNothingIsSent) {
  Broker broker(scratch.path, "allow_anonymous true\n");
  struct Case {
    const char* key;
    const char* value;
  };
  // `+` and `#` are subscription wildcards, which MQTT does not allow in a topic that is published
  // to. The other two cases are an empty prefix and one that ends in a slash.
  for (const Case& c : {Case{"Prefix", "fw/+/demo"}, Case{"Prefix", "fw/#"}, Case{"DiscoveryPrefix", ""},
                        Case{"DiscoveryPrefix", "homeassistant/"}}) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    // Without this, the refusal journaled in an earlier case would satisfy the check of a later
    // one.
    fs::remove(home / "Data" / "event.dat");
    // `Configure` puts the good prefix back before the callback runs, so a bad one from an earlier
    // case does not reach the discovery cases.
    Configure(broker.port, [&](IniFile& ini) { ini.WriteString("MQTT", c.key, c.value); });
    Listener live(broker.port);
    ASSERT_TRUE(live.Ready());
    // Status 0 shows that refused MQTT settings do not stop the measuring.
    ASSERT_EQ(RunCli({"monitor", "--home", home.string(), "--cycles", "2"}).status, 0);
    EXPECT_TRUE(Journaled("не запущена", "не подходит")) << "a journal line saying why";
    std::this_thread::sleep_for(200ms);
    // All cases share one broker, so a message retained by an earlier case would show up here as
    // well.
    EXPECT_TRUE(live.Messages().empty());
  }
}

TEST_F(MqttBrokerTest, PasswordFileAndTls) {
  // The broker's password file, made by its own tool.
  const fs::path passwords = scratch.path / "passwords";
  // `mosquitto_passwd` without `-c` updates an existing file, so an empty one is made first.
  std::ofstream(passwords).close();
  ASSERT_EQ(std::system(("mosquitto_passwd -b " + passwords.string() +
                         " station s3cret && mosquitto_passwd -b " + passwords.string() + " listener listen")
                            .c_str()),
            0);
  MakeCertificates();
  // Unlike `TlsListenerLines`, this refuses anonymous clients, so a password is needed as well as
  // the certificate.
  Broker broker(scratch.path, "allow_anonymous false\npassword_file " + passwords.string() + "\ncafile " +
                                  dir + "/ca.crt\ncertfile " + dir + "/server.crt\nkeyfile " + dir +
                                  "/server.key\n");
  Listener live(broker.port, dir + "/ca.crt");
  ASSERT_TRUE(live.Ready());

  struct Case {
    const char* what;
    std::string password;
    mode_t mode;
    std::string caFile;
    bool publishes;
    const char* journaled;
  };
  // Each later case changes one thing from the first, which works, so the journal text can be tied
  // to that one cause: not started, refused by the broker, or connection lost.
  const Case cases[] = {
      {"the right password over TLS", "s3cret", 0600, dir + "/ca.crt", true, "установлено"},
      {"a password file others may read", "s3cret", 0644, dir + "/ca.crt", false, "не запущена"},
      {"a wrong password", "guess", 0600, dir + "/ca.crt", false, "отказал"},
      {"a certificate of another CA", "s3cret", 0600, dir + "/other.crt", false, "потеряно"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case must find its words in the journal of its own run.
    fs::remove(home / "Data" / "event.dat");
    const std::string password = PasswordFile(c.password, c.mode);
    Configure(broker.port, [&](IniFile& ini) {
      ini.WriteString("MQTT", "Host", "localhost");
      ini.WriteInteger("MQTT", "TLS", 1);
      ini.WriteString("MQTT", "CAFile", c.caFile);
      ini.WriteString("MQTT", "User", "station");
      ini.WriteString("MQTT", "PasswordFile", password);
      // The cases that must fail publish under a prefix of their own, so the messages of the
      // working case cannot hide a leak.
      ini.WriteString("MQTT", "Prefix", std::string("fw/") + (c.publishes ? "ok" : "no"));
    });
    // Fifteen cycles at 0.1 seconds give the link about a second and a half to come up or fail and
    // be journaled. The run must end with 0 in each case, since trouble with the broker is no
    // reason to stop measuring.
    auto run = RunCli({"monitor", "--home", home.string(), "--cycles", "15"});
    EXPECT_EQ(run.status, 0) << run.err;
    if (c.publishes) {
      EXPECT_TRUE(live.Saw("fw/ok/status", "online"));
    }
    EXPECT_TRUE(live.On("fw/no/status").empty());
    EXPECT_TRUE(Journaled(c.journaled));
    // Holds for the wrong password as well, because `c.password` is whatever this case wrote to
    // the file.
    for (const EventEntry& e : Journal())
      EXPECT_EQ(e.Extra.find(c.password), std::string::npos) << "the password in the journal";
  }
}

}  // namespace
}  // namespace fw
