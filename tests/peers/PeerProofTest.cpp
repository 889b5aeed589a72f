// The adapter emulators proved against independent 1-Wire programs from Debian: DigiTemp and owserver list
// the emulated devices and read their exact temperatures, through the DS2480B and the passive adapter; the
// parasite-powered one only where the adapter has a strong pull-up. Each program is a test peer only; a
// test skips when its program is not installed.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "net/sim/SimNetworkFile.h"
#include "tests/support/ConstantNetwork.h"
#include "tests/support/FreeTcpPort.h"
#include "tests/support/ScratchFolder.h"
#include "tools/emulators/EmulatorFor.h"
#include "tools/emulators/PtyAdapter.h"

extern char** environ;

namespace fw {
namespace {

using ::testing::HasSubstr;

// The thermometers by ROM, as the peers print them: family first, then the serial, then the CRC.
const std::map<std::string, double> kReadings = {
    {"2801006A01000009", 21.0625}, {"100200B402080033", -10.25}, {"2803006A01000067", 31.5}};
const char* const kParasitePowered = "100200B402080033";

bool Installed(const std::string& program) {
  std::istringstream path(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
  for (std::string dir; std::getline(path, dir, ':');)
    if (::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

// Starts a program with the pseudo-terminal flush shim preloaded; its output goes to `output`.
pid_t Spawn(const std::vector<std::string>& args, const std::string& output) {
  std::vector<std::string> env = {std::string("LD_PRELOAD=") + FW_PTY_FLUSH_SHIM};
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("LD_PRELOAD=", 0) != 0) env.emplace_back(*e);
  std::vector<char*> argv, envp;
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  for (std::string& var : env)
    envp.push_back(var.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  const std::string errors = output + ".err";
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

struct Ran {
  int status = -1;
  std::string out;
};

Ran RunPeer(const std::vector<std::string>& args, const std::string& output) {
  Ran ran;
  pid_t pid = Spawn(args, output);
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) ran.status = WEXITSTATUS(status);
  std::ifstream in(output);
  ran.out.assign(std::istreambuf_iterator<char>(in), {});
  return ran;
}

struct Adapter {
  const char* name;
  const char* digitemp;
  const char* owserverOption;
  bool strongPullUp;
};
const Adapter kAdapters[] = {{"DS9097U", "digitemp_DS9097U", "-d", true},
                             {"DS9097E", "digitemp_DS9097", "--passive", false}};

// What a peer reads through the adapter: without a strong pull-up the parasite-powered sensor cannot
// convert and keeps its power-on 85 degrees.
std::map<std::string, double> Readings(const Adapter& adapter) {
  std::map<std::string, double> readings = kReadings;
  if (!adapter.strongPullUp) readings[kParasitePowered] = 85;
  return readings;
}

class PeerProofTest : public ::testing::TestWithParam<Adapter> {
 protected:
  void SetUp() override {
    SimNetworkLoad load = ParseSimNetwork(test::kConstantNetwork, "net.ini");
    ASSERT_TRUE(load.network) << load.error;
    std::string problem;
    adapter = emu::PtyAdapter::Start(emu::EmulatorFor(GetParam().name, load.network), problem);
    ASSERT_TRUE(adapter) << problem;
  }

  std::string File(const std::string& name) const { return (scratch.path / name).string(); }

  test::ScratchFolder scratch;
  std::unique_ptr<emu::PtyAdapter> adapter;
};

TEST_P(PeerProofTest, DigiTempFindsEveryThermometerAndReadsItsTemperature) {
  const Adapter& a = GetParam();
  if (!Installed(a.digitemp)) GTEST_SKIP() << a.digitemp << " is not installed (package digitemp)";
  const std::string conf = File("digitemp.conf");
  Ran init = RunPeer({a.digitemp, "-s", adapter->Path(), "-i", "-q", "-c", conf}, File("init.txt"));
  ASSERT_EQ(init.status, 0) << init.out;
  for (const auto& [rom, celsius] : kReadings)
    EXPECT_THAT(init.out, HasSubstr(rom)) << a.name;
  // A parasite-powered sensor converts only while the pull-up lasts: DigiTemp holds it for its read delay.
  Ran read = RunPeer({a.digitemp, "-c", conf, "-a", "-q", "-r", "750", "-o", "%R %.4C"}, File("read.txt"));
  ASSERT_EQ(read.status, 0) << read.out;
  std::map<std::string, double> readings;
  std::istringstream lines(read.out);
  for (std::string rom, celsius; lines >> rom >> celsius;)
    readings[rom] = std::stod(celsius);
  EXPECT_EQ(readings, Readings(a)) << a.name << "\n" << read.out;
}

TEST_P(PeerProofTest, OwserverListsTheDevicesAndReadsTheirTemperatures) {
  const Adapter& a = GetParam();
  if (!Installed("owserver") || !Installed("owread"))
    GTEST_SKIP() << "owserver and owread are not installed (packages owserver, ow-shell)";
  // owserver times its set-up of a DS2480B by a few milliseconds, which a loaded machine can miss; and its
  // port may be taken meanwhile. Either way it gets another start, on another port.
  std::string port;
  pid_t server = -1;
  Ran listing;
  for (int start = 0; start < 3 && listing.status != 0; ++start) {
    if (server > 0) {
      ::kill(server, SIGTERM);
      ::waitpid(server, nullptr, 0);
    }
    port = std::to_string(test::FreeTcpPort());
    server =
        Spawn({"owserver", "-c", "/dev/null", a.owserverOption, adapter->Path(), "-p", port, "--foreground"},
              File("owserver.txt"));
    ASSERT_GT(server, 0);
    for (int attempt = 0; attempt < 30 && listing.status != 0; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (::waitpid(server, nullptr, WNOHANG) == server) {
        server = -1;
        break;
      }
      listing = RunPeer({"owdir", "-s", port, "/"}, File("owdir.txt"));
    }
  }
  std::map<std::string, double> readings;
  auto read = [&](const std::string& rom, const char* value) {
    const std::string device = "/" + rom.substr(0, 2) + "." + rom.substr(2, 12);
    Ran ran = RunPeer({"owread", "-s", port, device + value}, File("owread.txt"));
    if (ran.status == 0) readings[rom] = std::stod(ran.out);
  };
  if (listing.status == 0 &&
      RunPeer({"owwrite", "-s", port, "/simultaneous/temperature", "1"}, File("w.txt")).status == 0) {
    for (const auto& [rom, celsius] : kReadings)
      if (rom != kParasitePowered) read(rom, "/latesttemp");
    // owserver's simultaneous conversion gives no strong pull-up; read alone, a sensor is asked for its
    // power supply, and a parasite-powered one is converted on the pull-up.
    read(kParasitePowered, "/temperature");
  }
  if (server > 0) {
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
  }
  std::ifstream log(File("owserver.txt.err"));
  ASSERT_EQ(listing.status, 0) << "owserver never answered:\n"
                               << std::string(std::istreambuf_iterator<char>(log), {});
  for (const char* device : {"/28.01006A010000", "/10.0200B4020800", "/28.03006A010000", "/05.040004000000"})
    EXPECT_THAT(listing.out, HasSubstr(device)) << a.name;
  EXPECT_EQ(readings, Readings(a)) << a.name;
}

INSTANTIATE_TEST_SUITE_P(Adapters, PeerProofTest, ::testing::ValuesIn(kAdapters),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace fw
