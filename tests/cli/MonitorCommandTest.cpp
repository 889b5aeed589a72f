// frostwarden-cli demo and monitor through the built program.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/IniFile.h"
#include "station/EventUnit.h"
#include "station/StationFolder.h"
#include "tests/cli/CliRun.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

namespace fs = std::filesystem;
using test::RunCli;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Runs the built program on a throwaway station folder and judges it by what a user or a service
// manager would see: exit status, printed lines and the files it leaves. The tests make the demo
// station first, then change its settings or its folder, and only then start `monitor`, which
// works from what is on disk. Afterwards the results are read back with the program's own classes,
// mostly the event journal in `Data/event.dat`. GoogleTest builds a new fixture for each test, so
// no station is shared between them.
class MonitorCommandTest : public ::testing::Test {
 protected:
  // The demo station with a short interval, so that cycles follow each other quickly.
  void CreateDemo() {
    // The folder must exist before its settings can be edited below. `ASSERT_*` needs a function
    // returning void, so this helper returns nothing.
    auto demo = RunCli({"demo", home.string()});
    ASSERT_EQ(demo.status, 0) << demo.err;
    IniFile ini(StationPaths{home, {}}.Settings().string());
    // The interval is in seconds: 0.05 gives about twenty cycles a second, so three cycles cost
    // almost no waiting.
    ini.WriteFloat("Measurement", "IntervalT", 0.05);
    ini.WriteInteger("Measurement", "TConvert", 10);
    ASSERT_TRUE(ini.Save());
  }

  // The order of these three members matters: `folder` refers to the path inside `scratch`, and
  // `home` is built from `folder`.
  test::ScratchFolder scratch;
  const fs::path& folder = scratch.path;
  const fs::path home = folder / "station";
};

TEST_F(MonitorCommandTest, DemoStationMonitorsAndLeavesWhatTheToolReads) {
  CreateDemo();
  // Checked before any monitoring, so these lists can only come from `demo`.
  for (const char* list : {"temp_lst.dat", "Sw_lst.dat", "Port_lst.dat"})
    EXPECT_GT(fs::file_size(home / "Data" / list), 0u) << list;

  auto monitor = RunCli({"monitor", "--home", home.string(), "--cycles", "3"});
  ASSERT_EQ(monitor.status, 0) << monitor.err;
  // `MatchesRegex` must match the whole text, so `{3}` also rules out a fourth line or a stray
  // message. Each line is a time and then one or more tab-separated `name: value` fields.
  EXPECT_THAT(monitor.out, MatchesRegex("([0-9]{2}:[0-9]{2}:[0-9]{2}(\t[^\t\n]+: [^\t\n]+)+\n){3}"));
  // The server room runs above its high limit and the freezer below its low one; the boiler never converts.
  EXPECT_THAT(monitor.out, MatchesRegex("(.*\tServer room: [^\t\n]+ \\(Тревога макс\\.\\).*\n){3}"));
  EXPECT_THAT(monitor.out, MatchesRegex("(.*\tFreezer: [^\t\n]+ \\(Тревога мин\\.\\).*\n){3}"));
  // The value may hold no opening bracket before the next tab or line end, which means that no
  // alarm text follows it.
  EXPECT_THAT(monitor.out, MatchesRegex("(.*\tOffice: [^\t\n(]+(\t.*)?\n){3}"));

  std::vector<fs::path> logs;
  for (const auto& entry : fs::directory_iterator(home / "LOG"))
    if (entry.path().extension() == ".log") logs.push_back(entry.path());
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_THAT(logs[0].filename().string(), MatchesRegex("Day_[0-9]{2}_[0-9]{2}_[0-9]{4}\\.log"));
  // The monitor's log goes back through the program's own reader, so writer and reader are checked
  // against each other.
  auto dump = RunCli({"log", "dump", "--csv", logs[0].string()});
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_THAT(dump.out, HasSubstr("Freezer"));

  EventLog journal;
  ASSERT_TRUE(journal.LoadFromFile((home / "Data" / "event.dat").string()));
  // Guards the indexes below; with an empty journal the unsigned `Count() - 1` would wrap around.
  ASSERT_GE(journal.Count(), 4u);
  // The journal holds the newest entry first: index 0 is the program's end and the last index its
  // start.
  EXPECT_EQ(journal.Items(0)->Event, "Завершение программы");
  EXPECT_EQ(journal.Items(1)->Event, "Наблюдение остановлено");
  EXPECT_EQ(journal.Items(journal.Count() - 1)->Event, "Запуск программы");
  EXPECT_TRUE(IniFile(StationPaths{home, {}}.Settings().string()).ValueExists("Measurement", "IntervalT"));
}

// A service stopped while it waits out a long interval: it closes at once, as systemd expects of it.
TEST_F(MonitorCommandTest, AnInterruptDuringTheWaitClosesTheStationAtOnce) {
  CreateDemo();
  IniFile ini(StationPaths{home, {}}.Settings().string());
  // Replaces the short interval of `CreateDemo` with one hour, so a second cycle cannot come
  // during the test.
  ini.WriteFloat("Measurement", "IntervalT", 3600);
  ASSERT_TRUE(ini.Save());
  test::RunningStation station(home, (folder / "monitor.txt").string());
  // Once the first cycle is printed, the station has only the long wait ahead, and that is the
  // state to interrupt.
  ASSERT_FALSE(station.FirstCycle().empty());
  // Thirty seconds is generous for closing but far below the hour, so a station that sat out its
  // interval would fail here.
  EXPECT_EQ(station.Stop(std::chrono::seconds(30)), 0) << "still waiting for the next cycle";
  EventLog journal;
  ASSERT_TRUE(journal.LoadFromFile((home / "Data" / "event.dat").string()));
  EXPECT_EQ(journal.Items(0)->Event, "Завершение программы");
}

// A network that cannot be opened is a failure of the work, not a mistake on the command line.
TEST_F(MonitorCommandTest, FailedSessionStartWithoutRetryExitsWithStatusOne) {
  CreateDemo();
  IniFile ini(StationPaths{home, {}}.Settings().string());
  // Points the port at a network description that does not exist, which makes opening the session
  // fail.
  ini.WriteString("Ports", "COM1", "simulator:" + (folder / "missing.ini").string());
  ASSERT_TRUE(ini.Save());
  // No `--cycles` is needed: without a retry the failed start itself ends the run.
  auto monitor = RunCli({"monitor", "--home", home.string(), "--retry", "0"});
  EXPECT_EQ(monitor.status, 1);
  EXPECT_THAT(monitor.err, HasSubstr("Ошибка инициализации сети"));
  EXPECT_TRUE(monitor.out.empty());
}

TEST_F(MonitorCommandTest, UnwritableDataFolderIsNamed) {
  CreateDemo();
  fs::remove_all(home / "Data");
  // A plain file in place of the folder blocks every path below it, even for root, whom permission
  // bits would not stop. The temporary stream closes at the end of the statement, before the
  // program starts.
  std::ofstream(home / "Data") << "a file where the folder was";
  auto monitor = RunCli({"monitor", "--home", home.string(), "--cycles", "1", "--retry", "0"});
  EXPECT_NE(monitor.status, 0);
  EXPECT_THAT(monitor.err, HasSubstr("could not save " + (home / "Data" / "event.dat").string()));
}

TEST_F(MonitorCommandTest, BadInputGetsClearMessages) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The third case needs an existing station, since `demo` must refuse to write over it.
  CreateDemo();
  for (const Case& c : std::vector<Case>{
           {{"monitor", "--home", (folder / "none").string()}, "no station folder"},
           {{"monitor", "--home", home.string(), "--cycles", "x"}, "whole number"},
           {{"demo", home.string()}, "already holds a station"},
           {{"demo"}, "needs the folder"},
       }) {
    auto run = RunCli(c.args);
    EXPECT_NE(run.status, 0) << c.args[0];
    EXPECT_THAT(run.err, HasSubstr(c.message));
  }
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

// UTF-8 continuation bytes lie between 0x80 and 0xBF, so these two values cannot turn up inside
// another character. The degree sign, 0xC2 0xB0, is therefore not taken for Cyrillic.
bool HasCyrillic(const std::string& text) {
  // UTF-8 lead bytes 0xD0 and 0xD1 start the basic Cyrillic letters.
  return text.find('\xD0') != std::string::npos || text.find('\xD1') != std::string::npos;
}

TEST_F(MonitorCommandTest, EnglishStationSpeaksEnglishInJournalAndOutput) {
  CreateDemo();
  fs::create_directories(home / "Lang");
  // The language file has to be in the station's own `Lang` folder before the setting below names
  // it.
  fs::copy_file(fs::path(FW_SOURCE_DIR) / "resources" / "lang" / "English.lng",
                home / "Lang" / "English.lng");
  {
    IniFile ini(StationPaths{home, {}}.Settings().string());
    ini.WriteString("Startup", "Lang", "English");
    ASSERT_TRUE(ini.Save());
  }
  auto monitor = RunCli({"monitor", "--home", home.string(), "--cycles", "2"});
  ASSERT_EQ(monitor.status, 0) << monitor.err;
  EXPECT_FALSE(HasCyrillic(monitor.out)) << monitor.out;
  EXPECT_FALSE(HasCyrillic(monitor.err)) << monitor.err;
  EXPECT_THAT(monitor.out, HasSubstr(" (High alarm)"));

  EventLog journal;
  ASSERT_TRUE(journal.LoadFromFile((home / "Data" / "event.dat").string()));
  ASSERT_GE(journal.Count(), 4u);
  EXPECT_EQ(journal.Items(journal.Count() - 1)->Event, "Program started");
  // Every entry is checked with its extra text, so one untranslated message anywhere in the run is
  // enough to fail.
  for (size_t i = 0; i < journal.Count(); ++i)
    EXPECT_FALSE(HasCyrillic(journal.Items(i)->Event + journal.Items(i)->Extra)) << journal.Items(i)->Event;
}

}  // namespace
}  // namespace fw
