// scan and read through the built program, on the demo network and on broken ones.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "station/StationFolder.h"
#include "tests/cli/CliRun.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

using test::RunCli;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Runs `scan` and `read` on simulated 1-Wire networks and compares what they print, nearly word
// for word, along with the exit status. A port given as `simulator:` and a path takes its devices
// from that description file: either the demo network in the source tree or a small one that a
// test writes into its scratch folder. Successful output is mostly split into lines and matched in
// order, while failures must explain themselves on the error stream and print nothing else.
const std::string kDemo = "simulator:" FW_SOURCE_DIR "/resources/demo/simnet.ini";

// The line end after the last line adds no empty entry: `a\nb\n` gives two lines, so the lists
// below need no closing blank.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

class NetworkCommandsTest : public ::testing::Test {
 protected:
  // Returns the path of the written file, which the tests put into port names and expected
  // messages.
  std::string Write(const std::string& name, const std::string& text) const {
    return scratch_.Write(name, text);
  }

  // Must stay before `dir_`, which is built from its path.
  test::ScratchFolder scratch_;
  const std::string dir_ = scratch_.path.string();
};

TEST_F(NetworkCommandsTest, ScanListsEveryConnectedDeviceOnce) {
  auto scan = RunCli({"scan", "--port", kDemo});
  ASSERT_EQ(scan.status, 0) << scan.err;
  // `ElementsAre` fixes both the order and the number, so a device listed twice would fail. The
  // last two digits of each serial are the family code repeated in the second column.
  EXPECT_THAT(
      Lines(scan.out),
      ElementsAre("EE000802B4F31010  10  DS1820/DS18S20 Digital Thermometer: 9-bit temperature with "
                  "extended resolution, TH/TL alarm",
                  MatchesRegex("70000802B4E6A110  10  DS1820/DS18S20 .*"),
                  MatchesRegex("DB0000016A1D4028  28  DS18B20 Programmable Resolution .*"),
                  MatchesRegex("590000016A336228  28  DS18B20 .*"),
                  MatchesRegex("5C0000016A225128  28  DS18B20 .*"),
                  MatchesRegex("8D0000016A0C2F28  28  DS18B20 .*"),
                  "EB00000004B7A205  05  DS2405 Addressable Switch: one open-drain output with level sensing",
                  MatchesRegex("1F00000004B7C305  05  DS2405 .*")));
  EXPECT_EQ(scan.err, "");
}

TEST_F(NetworkCommandsTest, ReadShowsEveryKindOfReading) {
  auto read = RunCli({"read", "--port", kDemo});
  // Two sensors fail to give a reading, and still the command as a whole succeeds.
  ASSERT_EQ(read.status, 0) << read.err;
  // Six lines for eight devices, as the two switches have no temperature. `[.,]` accepts either
  // decimal separator, and the ranges leave room for readings that vary: the second sensor may
  // show anything from -19.00 to -23.99.
  EXPECT_THAT(Lines(read.out),
              ElementsAre(MatchesRegex("EE000802B4F31010  10  12[.,]38°C  normal"),  // the cellar, parasite
                          MatchesRegex("70000802B4E6A110  10  -(19|2[0-3])[.,][0-9]{2}°C  "
                                       "below low limit -18[.,]00°C"),
                          MatchesRegex("DB0000016A1D4028  28  31[.,]00°C  above high limit 30[.,]00°C"),
                          "590000016A336228  28  Sensor read error",  // stuck at 85 °C
                          "5C0000016A225128  28  Sensor not found",   // flaky: a bad CRC
                          MatchesRegex("8D0000016A0C2F28  28  2[0-2][.,][0-9]{2}°C  normal")));
}

TEST_F(NetworkCommandsTest, ReadInOtherUnitsThroughTheStationsPortMap) {
  // The port map below says only `simulator`, without a file, so the description is put in the
  // station's `Data` folder.
  Write("home/Data/simnet.ini", "[a]\nfamily=28\nserial=1\ntemperature=25\nth=20\n");
  // `COM3` in another section is a decoy that must not be picked up. The real key is in lower
  // case, while the commands ask for it in both spellings.
  std::string ini = Write(StationPaths{"home", {}}.Settings().string(),
                          "[Other]\nCOM3=nothing\n[Ports]\ncom3 = simulator\n");
  auto kelvin = RunCli({"read", "--home", dir_ + "/home", "--port", "COM3", "--unit", "K"});
  ASSERT_EQ(kelvin.status, 0) << kelvin.err;
  // 25 °C is 298.15 K and the limit of 20 °C is 293.15 K; in Fahrenheit below, 25 × 1.8 + 32 = 77
  // and 20 × 1.8 + 32 = 68.
  EXPECT_THAT(kelvin.out, MatchesRegex("[0-9A-F]{14}28  28  298[.,]15°K  above high limit 293[.,]15°K\n"));
  auto fahrenheit = RunCli({"read", "--home", dir_ + "/home", "--port", "com3", "--unit", "F"});
  EXPECT_THAT(fahrenheit.out, MatchesRegex(".*  77[.,]00°F  above high limit 68[.,]00°F\n"));
  std::ifstream in(ini);
  // Reading through the port map must leave the settings file unchanged to the byte.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "[Other]\nCOM3=nothing\n[Ports]\ncom3 = simulator\n");
}

TEST_F(NetworkCommandsTest, BadPortsAndFilesGiveTheStatusAndTheReason) {
  // The unknown key is on the fourth line, the number that the expected message gives.
  std::string bad = Write("bad.ini", "[a]\nfamily=28\nserial=1\ntempx=3\n");
  std::string shorted = Write("short.ini", "[network]\nshort = yes\n[a]\nfamily=28\nserial=1\n");
  // An empty description is a valid network without devices, so it reports no network present,
  // unlike a missing file, which cannot be opened.
  std::string empty = Write("empty.ini", "");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"read", "--port", "simulator:" + bad},
       "Port not available (-250)\n  COM1 (simulator:" + bad + "): " + bad +
           ":4: unknown key 'tempx' in [a]\n"},
      {{"scan", "--port", "simulator:" + dir_ + "/none.ini"},
       "none.ini: cannot open the network description\n"},
      {{"read", "--port", "simulator:" + shorted}, "COM1 (DS9097U): 1-Wire network shorted (-400)\n"},
      {{"scan", "--port", "simulator:" + empty}, "COM1 (DS9097U): 1-Wire network not present (-310)\n"},
      {{"scan", "--port", "LPT1"}, "LPT1 (DS1410E): Hardware specific driver not found (-201)\n"},
      {{"scan", "--port", "COM2", "--home", dir_},
       "COM2 (DS9097U): Port not available (-250)\n  COM2 (/dev/ttyS1)"},
      {{"scan", "--port", "USB1", "--home", dir_},
       "USB1 (DS1490): Port not available (-250)\n  USB1 (usb:1): no DS1490 (DS2490) is connected"},
      {{"scan", "--port", "usb:x"}, "(usb:x): 'usb:x' names no USB adapter: usb:N or usb:BUS-PORT\n"},
      {{"scan", "--port", "COM5"}, "port COM5: the port number must be 0 to 4\n"},
      {{"scan", "--port", kDemo, "--adapter", "X"}, "unknown adapter 'X'"},
      {{"read", "--port", kDemo, "--unit", "R"}, "--unit takes C, F or K\n"},
      {{"scan", "--port"}, "--port needs a value\n"},
      {{"scan", "now"}, "unexpected 'now'\n"},
  };
  // The expected text is only a part of the error output, so each case names just the words that
  // identify its cause.
  for (const auto& [args, message] : cases) {
    auto run = RunCli(args);
    EXPECT_EQ(run.status, 1) << args[2];
    EXPECT_THAT(run.err, HasSubstr(message));
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace fw
