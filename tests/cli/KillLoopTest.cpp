// frostwarden-cli monitor killed with SIGKILL at random moments on a fast simulated network: after every
// kill the station's files must still be sound. The log holds only whole records, except for one torn
// record at its end, the count of whole records never goes down, the lists and the journal load, and the
// next start trims a torn tail before it appends.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "base/EventPump.h"
#include "base/IniFile.h"
#include "devices/DS1820.h"
#include "log/FileHandle.h"
#include "log/LogScan.h"
#include "station/EventUnit.h"
#include "station/StationFolder.h"
#include "tests/cli/CliRun.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

namespace fs = std::filesystem;
using test::RunCli;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kKills = 200;
#else
constexpr int kKills = 60;
#endif
constexpr auto kTimeBound = std::chrono::seconds(240);

struct LogShape {
  int64_t wholeRecords = 0;
  int64_t wholeEnd = 0;  // where the last whole record ends
  int64_t size = 0;
};

LogShape ShapeOf(const fs::path& log) {
  FileHandle file(log.string(), FileHandle::Access::Read);
  LogShape shape{0, kLogHeaderSize, file.Size()};
  ScanLogRange(file, kLogHeaderSize, shape.size,
               [&](const uint8_t*, int64_t dataPos, int32_t dataCount, LogWordBytes) {
                 const int64_t end = dataPos + 2 * int64_t{dataCount};
                 if (end > shape.size) return false;
                 ++shape.wholeRecords;
                 shape.wholeEnd = end;
                 return true;
               });
  return shape;
}

TEST(KillLoop, EveryKillLeavesSoundFilesAndLosesNoRecord) {
  test::ScratchFolder scratch;
  const fs::path home = scratch.path / "station";
  ASSERT_EQ(RunCli({"demo", home.string()}).status, 0);
  {
    IniFile ini(StationPaths{home, {}}.Settings().string());
    ini.WriteFloat("Measurement", "IntervalT", 0.02);
    ini.WriteInteger("Measurement", "TConvert", 5);
    ASSERT_TRUE(ini.Save());
  }
  const fs::path data = home / "Data";
  // The demo station's log takes the day's name; a loop across midnight starts a second one.
  auto logs = [&] {
    std::vector<fs::path> found;
    if (fs::exists(home / "LOG"))
      for (const auto& entry : fs::directory_iterator(home / "LOG"))
        if (entry.path().extension() == ".log") found.push_back(entry.path());
    return found;
  };

  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> delayMs(5, 400);
  const auto deadline = std::chrono::steady_clock::now() + kTimeBound;
  int64_t lastCount = 0, tornTails = 0, recordsChecked = 0;
  int kills = 0;
  for (; kills < kKills && std::chrono::steady_clock::now() < deadline; ++kills) {
    const pid_t child = test::SpawnCli({"monitor", "--home", home.string()});
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0)
        << "kill " << kills << ": exit " << WEXITSTATUS(status);

    int64_t count = 0;
    for (const fs::path& log : logs()) {
      const LogShape shape = ShapeOf(log);
      // Only the record being appended at the kill may be torn; damage further in would hide later ones.
      const int64_t rest = shape.size - shape.wholeEnd;
      ASSERT_TRUE(rest == 0 || rest < kLogRecordHead + 2 * 64) << log << " after kill " << kills;
      if (rest > 0) ++tornTails;
      count += shape.wholeRecords;
    }
    ASSERT_GE(count, lastCount) << "kill " << kills;
    lastCount = count;
    recordsChecked += count;
    // A write is never cut short by SIGKILL, so a power cut in the middle of one is made here by hand.
    if (kills % 10 == 5 && !logs().empty() && count > 0) {
      const fs::path log = logs().back();
      fs::resize_file(log, fs::file_size(log) - 7);
      ++tornTails;
      --lastCount;
    }

    FakeClockPump pump;
    TDS1820 sensors(pump);
    ASSERT_EQ(sensors.LoadFromFile((data / kThermometerListFile).string()), 7) << "kill " << kills;
    ASSERT_EQ(sensors.LoadSkipped(), 0);
    EventLog journal;
    ASSERT_TRUE(journal.LoadFromFile((data / "event.dat").string()) || !fs::exists(data / "event.dat"));
  }

  // A clean run after the last kill appends behind whole records only.
  auto last = RunCli({"monitor", "--home", home.string(), "--cycles", "2"});
  ASSERT_EQ(last.status, 0) << last.err;
  int64_t finalCount = 0;
  for (const fs::path& log : logs()) {
    const LogShape shape = ShapeOf(log);
    EXPECT_EQ(shape.wholeEnd, shape.size) << log;
    finalCount += shape.wholeRecords;
    auto info = RunCli({"log", "info", log.string()});
    EXPECT_EQ(info.status, 0) << info.err;
  }
  EXPECT_GT(finalCount, lastCount);
  EXPECT_GE(kills, kKills / 2) << "the time bound cut the loop short";
  std::printf("kills: %d, torn tails trimmed: %lld, records checked: %lld, final records: %lld, lost: 0\n",
              kills, static_cast<long long>(tornTails), static_cast<long long>(recordsChecked),
              static_cast<long long>(finalCount));
}

}  // namespace
}  // namespace fw
