// The headless station publishing to a real mosquitto broker on 127.0.0.1: plain, with a password file,
// with TLS on certificates made here; the last will after a kill, and a broker restarted mid-run.

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "app/core/EventUnit.h"
#include "app/core/StationFolder.h"
#include "base/IniFile.h"
#include "tests/cli/CliRun.h"
#include "tests/support/FreeTcpPort.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::RunCli;
using ::testing::HasSubstr;

constexpr const char* kBroker = "/usr/sbin/mosquitto";

bool Accepts(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(s);
  return ok;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// A mosquitto broker of the test's own, with the listener lines it is given.
class Broker {
 public:
  Broker(const fs::path& folder, std::string listenerLines)
      : folder_(folder), lines_(std::move(listenerLines)) {
    Start();
  }
  ~Broker() { Stop(); }
  void Start() {
    const fs::path conf = folder_ / "mosquitto.conf";
    // Run as root, the broker would become user "mosquitto" and lose the test's files.
    std::ofstream(conf) << "listener " << port << " 127.0.0.1\npersistence false\nlog_dest none\nuser "
                        << ::getpwuid(::getuid())->pw_name << "\n"
                        << lines_;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl(kBroker, kBroker, "-c", conf.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_TRUE(WaitFor([&] { return Accepts(port); })) << "the broker did not start";
  }
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  const int port = test::FreeTcpPort();

 private:
  fs::path folder_;
  std::string lines_;
  pid_t pid_ = -1;
};

// A client that takes every message on the broker, retained ones included.
class Listener {
 public:
  struct Message {
    std::string topic, payload;
    bool retain;
  };
  explicit Listener(int port, const std::string& caFile = {}) {
    mosquitto_lib_init();
    client_ = mosquitto_new(nullptr, true, this);
    if (!caFile.empty()) mosquitto_tls_set(client_, caFile.c_str(), nullptr, nullptr, nullptr, nullptr);
    mosquitto_username_pw_set(client_, "listener", "listen");
    mosquitto_connect_callback_set(client_,
                                   [](mosquitto* c, void*, int) { mosquitto_subscribe(c, nullptr, "#", 0); });
    mosquitto_message_callback_set(client_, [](mosquitto*, void* self, const mosquitto_message* m) {
      auto* me = static_cast<Listener*>(self);
      std::lock_guard lock(me->mutex_);
      me->messages_.push_back(
          {m->topic, std::string(static_cast<const char*>(m->payload), static_cast<size_t>(m->payloadlen)),
           m->retain});
    });
    mosquitto_reconnect_delay_set(client_, 1, 1, false);
    mosquitto_connect_async(client_, caFile.empty() ? "127.0.0.1" : "localhost", port, 30);
    mosquitto_loop_start(client_);
  }
  ~Listener() {
    mosquitto_disconnect(client_);
    mosquitto_loop_stop(client_, true);
    mosquitto_destroy(client_);
  }
  std::vector<Message> Messages() {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  // The payloads seen on `topic`, oldest first.
  std::vector<Message> On(const std::string& topic) {
    std::vector<Message> found;
    for (const Message& m : Messages())
      if (m.topic == topic) found.push_back(m);
    return found;
  }
  bool Saw(const std::string& topic, const std::string& payloadPart) {
    for (const Message& m : On(topic))
      if (m.payload.find(payloadPart) != std::string::npos) return true;
    return false;
  }

 private:
  mosquitto* client_ = nullptr;
  std::mutex mutex_;
  std::vector<Message> messages_;
};

class MqttBrokerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kBroker)) GTEST_SKIP() << "mosquitto is not installed (scripts/deps.sh installs it)";
    ASSERT_EQ(RunCli({"demo", home.string()}).status, 0);
  }
  // The demo station publishing to a broker on `port`, with a short interval.
  void Configure(int port, const std::function<void(IniFile&)>& more = {}) {
    IniFile ini(StationPaths{home, {}}.Settings().string());
    ini.WriteFloat("Measurement", "IntervalT", 0.1);
    ini.WriteInteger("Measurement", "TConvert", 10);
    ini.WriteInteger("MQTT", "Enabled", 1);
    ini.WriteString("MQTT", "Host", "127.0.0.1");
    ini.WriteInteger("MQTT", "Port", port);
    ini.WriteString("MQTT", "Prefix", "fw/demo");
    if (more) more(ini);
    ASSERT_TRUE(ini.Save());
  }
  std::vector<EventEntry> Journal() const {
    EventLog journal;
    journal.LoadFromFile((home / "Data" / "event.dat").string());
    std::vector<EventEntry> entries;
    for (size_t i = 0; i < journal.Count(); ++i)
      entries.push_back(*journal.Items(i));
    return entries;
  }
  bool Journaled(const std::string& part) const {
    for (const EventEntry& e : Journal())
      if (e.Event.find(part) != std::string::npos) return true;
    return false;
  }
  std::string PasswordFile(const std::string& password, mode_t mode) {
    const fs::path file = scratch.path / "password";
    std::ofstream(file) << password << "\n";
    ::chmod(file.c_str(), mode);
    return file.string();
  }
  std::string SerialOf(const std::string& payload) {
    const size_t at = payload.find("\"serial\":\"");
    return payload.substr(at + 10, payload.find('"', at + 10) - at - 10);
  }

  test::ScratchFolder scratch;
  const fs::path home = scratch.path / "station";
};

TEST_F(MqttBrokerTest, EveryTopicRetainedDiscoveryAndAGoodbye) {
  Broker broker(scratch.path, "allow_anonymous true\n");
  Configure(broker.port);
  Listener live(broker.port);
  ASSERT_TRUE(WaitFor([&] { return !live.Messages().empty() || true; }));
  std::this_thread::sleep_for(200ms);  // the listener subscribed
  auto run = RunCli({"monitor", "--home", home.string(), "--cycles", "3"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(WaitFor([&] { return live.Saw("fw/demo/status", "offline"); }));
  EXPECT_TRUE(live.Saw("fw/demo/status", "online"));

  // A newcomer gets the station's picture from the retained messages alone.
  Listener late(broker.port);
  ASSERT_TRUE(WaitFor([&] { return late.On("fw/demo/status").size() == 1; }));
  EXPECT_EQ(late.On("fw/demo/status")[0].payload, "offline");
  int sensors = 0, switches = 0, sensorConfigs = 0, switchConfigs = 0;
  WaitFor([&] { return late.Messages().size() >= 17; }, 3s);
  for (const auto& m : late.Messages()) {
    EXPECT_TRUE(m.retain) << m.topic;
    if (m.topic.rfind("fw/demo/sensor/", 0) == 0) {
      ++sensors;
      EXPECT_EQ(m.topic, "fw/demo/sensor/" + SerialOf(m.payload));
    }
    if (m.topic.rfind("fw/demo/switch/", 0) == 0) ++switches;
    if (m.topic.rfind("homeassistant/sensor/frostwarden_", 0) == 0) {
      ++sensorConfigs;
      EXPECT_THAT(m.payload, HasSubstr(R"("device_class":"temperature")"));
    }
    if (m.topic.rfind("homeassistant/binary_sensor/frostwarden_", 0) == 0) ++switchConfigs;
  }
  EXPECT_EQ(sensors, 6);
  EXPECT_EQ(switches, 2);
  EXPECT_EQ(sensorConfigs, 6);
  EXPECT_EQ(switchConfigs, 2);
  bool serverRoomHigh = false, boilerError = false;
  for (const auto& m : late.Messages()) {
    serverRoomHigh |= m.payload.find(R"("name":"Server room")") != std::string::npos &&
                      m.payload.find(R"("state":"high")") != std::string::npos;
    boilerError |= m.payload.find(R"("name":"Boiler")") != std::string::npos &&
                   m.payload.find(R"("temperature":null)") != std::string::npos;
  }
  EXPECT_TRUE(serverRoomHigh);
  EXPECT_TRUE(boilerError);
  EXPECT_TRUE(Journaled("MQTT"));

  // A sensor deleted while no station ran leaves Home Assistant at the next start.
  std::string office;
  for (const auto& m : late.Messages())
    if (m.payload.find(R"("name":"Office")") != std::string::npos && m.topic.rfind("fw/demo/sensor/", 0) == 0)
      office = SerialOf(m.payload);
  ASSERT_FALSE(office.empty());
  ASSERT_EQ(RunCli({"sensors", "delete", "Office", "--home", home.string()}).status, 0);
  ASSERT_EQ(RunCli({"monitor", "--home", home.string(), "--cycles", "1"}).status, 0);
  Listener after(broker.port);
  ASSERT_TRUE(WaitFor([&] { return !after.On("fw/demo/status").empty(); }));
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(after.On("homeassistant/sensor/frostwarden_" + office + "/config").empty());
  EXPECT_TRUE(after.On("fw/demo/sensor/" + office).empty());
  int configs = 0;
  for (const auto& m : after.Messages())
    configs += m.topic.rfind("homeassistant/sensor/frostwarden_", 0) == 0 ? 1 : 0;
  EXPECT_EQ(configs, 5);
}

TEST_F(MqttBrokerTest, KilledStationLeavesItsLastWillAndARestartedBrokerCostsNoCycle) {
  Broker broker(scratch.path, "allow_anonymous true\n");
  Configure(broker.port, [](IniFile& ini) { ini.WriteInteger("LogFile", "AlwaysRb", 1); });
  Listener live(broker.port);
  const std::string output = (scratch.path / "monitor.out").string();
  const pid_t station = test::SpawnCli({"monitor", "--home", home.string()}, output);
  ASSERT_TRUE(WaitFor([&] { return live.Saw("fw/demo/status", "online"); }));

  broker.Stop();
  std::this_thread::sleep_for(1500ms);
  const size_t before = live.Messages().size();
  broker.Start();
  // Both clients come back by themselves; the station sends what waited and goes on.
  EXPECT_TRUE(WaitFor([&] { return live.Messages().size() > before + 8; }, 15s));

  ::kill(station, SIGKILL);
  ::waitpid(station, nullptr, 0);
  EXPECT_TRUE(WaitFor([&] { return live.On("fw/demo/status").back().payload == "offline"; }));

  // One line a cycle, about ten a second: a gap of two seconds would be a cycle that waited for the broker.
  std::ifstream lines(output);
  std::vector<int> seconds;
  for (std::string line; std::getline(lines, line);)
    if (line.size() > 8 && line[2] == ':' && line[5] == ':')
      seconds.push_back(std::stoi(line.substr(0, 2)) * 3600 + std::stoi(line.substr(3, 2)) * 60 +
                        std::stoi(line.substr(6, 2)));
  ASSERT_GT(seconds.size(), 10u);
  for (size_t i = 1; i < seconds.size(); ++i)
    EXPECT_LE((seconds[i] - seconds[i - 1] + 86400) % 86400, 1) << "line " << i;
}

TEST_F(MqttBrokerTest, PasswordFileAndTls) {
  // The broker's password file, made by its own tool.
  const fs::path passwords = scratch.path / "passwords";
  std::ofstream(passwords).close();
  ASSERT_EQ(std::system(("mosquitto_passwd -b " + passwords.string() +
                         " station s3cret && mosquitto_passwd -b " + passwords.string() + " listener listen")
                            .c_str()),
            0);
  // A CA and a server certificate for localhost.
  const std::string dir = scratch.path.string();
  const std::string make =
      "cd " + dir +
      " && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out "
      "ca.crt"
      " -subj /CN=FrostwardenTestCA -days 2 2>/dev/null"
      " && openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key -out "
      "server.csr"
      " -subj /CN=localhost 2>/dev/null"
      " && printf 'subjectAltName=DNS:localhost,IP:127.0.0.1' > san.ext"
      " && openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -out server.crt -days 2"
      " -extfile san.ext 2>/dev/null"
      " && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout other.key"
      " -out other.crt -subj /CN=SomeoneElse -days 2 2>/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  Broker broker(scratch.path, "allow_anonymous false\npassword_file " + passwords.string() + "\ncafile " +
                                  dir + "/ca.crt\ncertfile " + dir + "/server.crt\nkeyfile " + dir +
                                  "/server.key\n");
  Listener live(broker.port, dir + "/ca.crt");

  struct Case {
    const char* what;
    std::string password;
    mode_t mode;
    std::string caFile;
    bool publishes;
    const char* journaled;
  };
  const Case cases[] = {
      {"the right password over TLS", "s3cret", 0600, dir + "/ca.crt", true, "установлено"},
      {"a password file others may read", "s3cret", 0644, dir + "/ca.crt", false, "не запущена"},
      {"a wrong password", "guess", 0600, dir + "/ca.crt", false, "отказал"},
      {"a certificate of another CA", "s3cret", 0600, dir + "/other.crt", false, "потеряно"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(home / "Data" / "event.dat");
    const std::string password = PasswordFile(c.password, c.mode);
    Configure(broker.port, [&](IniFile& ini) {
      ini.WriteString("MQTT", "Host", "localhost");
      ini.WriteInteger("MQTT", "TLS", 1);
      ini.WriteString("MQTT", "CAFile", c.caFile);
      ini.WriteString("MQTT", "User", "station");
      ini.WriteString("MQTT", "PasswordFile", password);
      ini.WriteString("MQTT", "Prefix", std::string("fw/") + (c.publishes ? "ok" : "no"));
    });
    auto run = RunCli({"monitor", "--home", home.string(), "--cycles", "15"});
    EXPECT_EQ(run.status, 0) << run.err;
    if (c.publishes) {
      EXPECT_TRUE(live.Saw("fw/ok/status", "online"));
    }
    EXPECT_TRUE(live.On("fw/no/status").empty());
    EXPECT_TRUE(Journaled(c.journaled));
    for (const EventEntry& e : Journal())
      EXPECT_EQ(e.Extra.find(c.password), std::string::npos) << "the password in the journal";
  }
}

}  // namespace
}  // namespace fw
