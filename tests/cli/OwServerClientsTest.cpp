// The headless station on the demo network as an owserver, read by Debian's OWFS clients: owdir, owread
// (in °C and °F), owget, owpresent, owhttpd behind a plain HTTP request, and owwrite, which is refused.
// Each client is a peer only; the test skips when they are not installed (packages ow-shell, owhttpd).

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "base/IniFile.h"
#include "station/StationFolder.h"
#include "tests/cli/CliRun.h"
#include "tests/support/FreeTcpPort.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

namespace fs = std::filesystem;
using test::RunCli;
using test::RunProgram;
using ::testing::HasSubstr;

// A device of the station's lists: its name there, and its name for OWFS (family, dot, the serial's six
// bytes in the order they travel).
struct Device {
  std::string owfs;
  bool thermometer = false;
  std::string limits;  // as `sensors` lists them
};

// From `frostwarden-cli sensors`: "  "Cellar"  EE000802B4F31010  10  on ... limits 20°C 5°C  ...".
std::map<std::string, Device> DevicesOf(const std::string& listing) {
  std::map<std::string, Device> devices;
  const std::regex line("  \"([^\"]+)\"  ([0-9A-F]{16})  (10|28|05)  (.*)");
  std::istringstream lines(listing);
  for (std::string text; std::getline(lines, text);) {
    std::smatch m;
    if (!std::regex_match(text, m, line)) continue;
    const std::string serial = m[2];
    std::string id;
    for (int byte = 6; byte >= 1; --byte)
      id += serial.substr(static_cast<size_t>(2 * byte), 2);
    const std::string rest = m[4];
    const size_t limits = rest.find("limits ");
    devices[m[1]] = {
        std::string(m[3]) + "." + id, m[3] != "05",
        limits == std::string::npos ? "" : rest.substr(limits, rest.find("  ", limits) - limits)};
  }
  return devices;
}

// A cycle's line: "13:29:31\tCellar: 12.375°C\tFreezer: -20.875°C (Тревога мин.)\tBoiler: Sensor read error".
std::map<std::string, std::string> ReadingsOf(const std::string& cycle) {
  std::map<std::string, std::string> readings;
  std::istringstream fields(cycle);
  std::string field;
  std::getline(fields, field, '\t');  // the time
  while (std::getline(fields, field, '\t')) {
    const size_t colon = field.find(": ");
    std::string value = field.substr(colon + 2);
    if (const size_t note = value.find(" ("); note != std::string::npos) value.resize(note);
    readings[field.substr(0, colon)] = value;
  }
  return readings;
}

std::string HttpGet(int port, const std::string& path) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string page;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      char chunk[4096];
      for (ssize_t got; (got = ::recv(fd, chunk, sizeof chunk, 0)) > 0;)
        page.append(chunk, static_cast<size_t>(got));
    }
  }
  ::close(fd);
  return page;
}

class OwServerClientsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* peer : {"owdir", "owread", "owget", "owpresent", "owwrite", "owhttpd"})
      if (!test::Installed(peer)) GTEST_SKIP() << peer << " is not installed (packages ow-shell, owhttpd)";
    ASSERT_EQ(RunCli({"demo", home.string()}).status, 0);
    IniFile ini(StationPaths{home, {}}.Settings().string());
    // One cycle and then a long wait: the clients read what that cycle left.
    ini.WriteFloat("Measurement", "IntervalT", 3600);
    ini.WriteInteger("OwServer", "Enabled", 1);
    ini.WriteInteger("OwServer", "Port", port);
    ASSERT_TRUE(ini.Save());
    const auto listing = RunCli({"sensors", "--home", home.string()});
    ASSERT_EQ(listing.status, 0) << listing.err;
    devices = DevicesOf(listing.out);
    ASSERT_EQ(devices.size(), 9u) << listing.out;
  }

  test::CliResult Client(const char* program, std::vector<std::string> args) {
    args.insert(args.begin(), {"-s", "127.0.0.1:" + std::to_string(port)});
    return RunProgram(program, args);
  }
  std::string Owfs(const std::string& name) { return "/" + devices.at(name).owfs; }

  test::ScratchFolder scratch;
  const fs::path home = scratch.path / "station";
  const int port = test::FreeTcpPort();
  std::map<std::string, Device> devices;
};

TEST_F(OwServerClientsTest, TheClientsReadTheLastCycleAndCannotWrite) {
  test::RunningStation station(home, (scratch.path / "monitor.txt").string());
  const std::string firstCycle = station.FirstCycle();
  const std::map<std::string, std::string> readings = ReadingsOf(firstCycle);
  ASSERT_EQ(readings.size(),
            static_cast<size_t>(std::count_if(devices.begin(), devices.end(),
                                              [](const auto& d) { return d.second.thermometer; })));

  // owdir: every device of the lists.
  const auto listing = Client("owdir", {"/"});
  ASSERT_EQ(listing.status, 0) << listing.err;
  std::set<std::string> listed, known;
  std::istringstream lines(listing.out);
  for (std::string line; std::getline(lines, line);)
    listed.insert(line);
  for (const auto& [name, device] : devices)
    known.insert("/" + device.owfs);
  EXPECT_EQ(listed, known);

  // owread, owget, owpresent: each thermometer exactly as the cycle has it, or not answering.
  int measured = 0, failed = 0;
  for (const auto& [name, printed] : readings) {
    SCOPED_TRACE(name + ": " + printed);
    const std::string path = Owfs(name) + "/temperature";
    const auto celsius = Client("owread", {path});
    const auto fahrenheit = Client("owread", {"-F", path});
    const auto got = Client("owget", {path});
    const auto present = Client("owpresent", {Owfs(name)});
    if (!printed.ends_with("°C")) {
      ++failed;
      EXPECT_NE(celsius.status, 0) << celsius.out;
      EXPECT_NE(got.status, 0) << got.out;
      EXPECT_THAT(present.out, HasSubstr("0"));
      continue;
    }
    ++measured;
    // The station prints three decimals; every reading of these sensors is a sixteenth of a degree.
    const double shown = std::stod(printed), exact = std::round(shown * 16) / 16;
    ASSERT_LT(std::abs(exact - shown), 0.0005);
    ASSERT_EQ(celsius.status, 0) << celsius.err;
    EXPECT_EQ(std::stod(celsius.out), exact) << celsius.out;
    EXPECT_EQ(std::stod(got.out), exact) << got.out;
    EXPECT_NEAR(std::stod(fahrenheit.out), exact * 1.8 + 32, 1e-9) << fahrenheit.out;
    EXPECT_THAT(present.out, HasSubstr("1"));
  }
  EXPECT_GE(measured, 4) << firstCycle;
  EXPECT_GE(failed, 2) << "the demo's boiler never converts, its garage sensor is switched off";
  EXPECT_THAT(Client("owpresent", {"/28.FFFFFFFFFFFF"}).out, HasSubstr("0"));

  // The switch the server room's alarm turned on, as the station left it.
  EXPECT_EQ(Client("owread", {Owfs("Alarm lamp") + "/PIO"}).out, "1");
  EXPECT_EQ(Client("owread", {Owfs("Alarm lamp") + "/sensed"}).out, "0");
  EXPECT_EQ(Client("owget", {Owfs("Alarm lamp") + "/type"}).out, "DS2405");

  // owwrite is refused, and nothing changes.
  const std::string high = Owfs("Office") + "/temphigh";
  const auto before = Client("owread", {high});
  ASSERT_EQ(before.status, 0);
  EXPECT_EQ(std::stod(before.out), 30);
  EXPECT_NE(Client("owwrite", {high, "50"}).status, 0);
  EXPECT_NE(Client("owwrite", {Owfs("Alarm lamp") + "/PIO", "0"}).status, 0);
  EXPECT_EQ(Client("owread", {high}).out, before.out);
  EXPECT_EQ(Client("owread", {Owfs("Alarm lamp") + "/PIO"}).out, "1");

  // owhttpd on the station: a device page read back over plain HTTP.
  const int web = test::FreeTcpPort();
  const pid_t owhttpd = test::Spawn("owhttpd", {"-s", "127.0.0.1:" + std::to_string(port), "-p",
                                                "127.0.0.1:" + std::to_string(web), "--foreground"});
  ASSERT_GT(owhttpd, 0);
  const std::string office = std::string(readings.at("Office"));
  std::ostringstream expected;
  expected << std::round(std::stod(office) * 16) / 16;
  std::string page;
  for (int attempt = 0; attempt < 100 && page.find("temperature") == std::string::npos; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    page = HttpGet(web, Owfs("Office"));
  }
  ::kill(owhttpd, SIGTERM);
  ::waitpid(owhttpd, nullptr, 0);
  EXPECT_THAT(page, HasSubstr("<B>temperature</B></TD><TD>" + expected.str() + "</TD>")) << page;
  EXPECT_THAT(page, HasSubstr("<B>type</B></TD><TD>DS18B20</TD>"));

  ASSERT_EQ(station.Stop(), 0);
  const std::map<std::string, Device> after = DevicesOf(RunCli({"sensors", "--home", home.string()}).out);
  for (const auto& [name, device] : devices)
    EXPECT_EQ(after.at(name).limits, device.limits) << name;
}

}  // namespace
}  // namespace fw
