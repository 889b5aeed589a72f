// frostwarden-cli monitor killed with SIGKILL at random moments on a fast simulated network: after every
// kill the station's files must still be sound. The log holds only whole records, except for one torn
// record at its end, the count of whole records never goes down, the lists and the journal load, and the
// next start trims a torn tail before it appends. Killed while it packs the log it handed over at the size
// limit, it loses none of that log's records either.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "base/EventPump.h"
#include "base/FileIo.h"
#include "base/IniFile.h"
#include "devices/DS1820.h"
#include "log/FileHandle.h"
#include "log/LogArchive.h"
#include "log/LogFileHeader.h"
#include "log/LogScan.h"
#include "log/backup.h"
#include "station/EventUnit.h"
#include "station/StationFolder.h"
#include "tests/cli/CliRun.h"
#include "tests/log/LogFixture.h"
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

// Whole records of the log, every log handed over and not packed yet, and every archive, which is restored
// once to count its own.
class RecordTally {
 public:
  explicit RecordTally(fs::path logs) : logs_(std::move(logs)) {}

  int64_t Count() {
    int64_t count = 0;
    for (const auto& entry : fs::directory_iterator(logs_))
      if (entry.is_regular_file()) count += ShapeOf(entry.path()).wholeRecords;
    for (const auto& entry : fs::directory_iterator(logs_ / "Archive")) {
      if (entry.path().filename().string().find(".~") != std::string::npos) continue;  // a torn pack
      const std::string key = entry.path().string() + ":" + std::to_string(entry.file_size());
      auto known = archives_.find(key);
      if (known == archives_.end()) known = archives_.emplace(key, Restored(entry.path())).first;
      count += known->second;
    }
    return count;
  }

 private:
  int64_t Restored(const fs::path& archive) {
    TBackupFile reader;
    reader.BackupTitle = kLogArchiveTitle;
    const fs::path restored = logs_.parent_path() / "restored.tmp";
    EXPECT_EQ(reader.Restore(archive.string(), restored.string(), 0), 0) << archive;
    const int64_t records = ShapeOf(restored).wholeRecords;
    fs::remove(restored);
    return records;
  }

  fs::path logs_;
  std::map<std::string, int64_t> archives_;
};

bool HandedOver(const fs::path& logs) {
  for (const auto& entry : fs::directory_iterator(logs))
    if (entry.path().filename().string().find(".~full") != std::string::npos) return true;
  return false;
}

// Records of the test's own hand after the log's whole ones, until it is past `limit` bytes; their number.
int32_t GrowPast(const fs::path& log, int64_t limit) {
  if (!fs::exists(log)) {
    EXPECT_TRUE(WriteFileAtomically(log.string(), test::HeaderBytes(46000, 46000, 0)));
  }
  const LogShape shape = ShapeOf(log);
  fs::resize_file(log, static_cast<uintmax_t>(shape.wholeEnd));  // a tail torn by a kill goes first
  std::string bytes = ReadFileBytes(log.string()).value_or("");
  int32_t added = 0;
  for (const std::string record = test::RecordBytes({}); static_cast<int64_t>(bytes.size()) <= limit; ++added)
    bytes += record;
  test::PutLE(bytes, 32, static_cast<int32_t>(shape.wholeRecords + added));
  EXPECT_TRUE(WriteFileAtomically(log.string(), bytes));
  return added;
}

TEST(KillLoop, AKillWhileTheHandedOverLogIsPackedLosesNoneOfItsRecords) {
  test::ScratchFolder scratch;
  const fs::path home = scratch.path / "station";
  ASSERT_EQ(RunCli({"demo", home.string()}).status, 0);
  constexpr int kLimitKb = 4096;  // a pack of about a tenth of a second
  {
    IniFile ini(StationPaths{home, {}}.Settings().string());
    ini.WriteFloat("Measurement", "IntervalT", 0.02);
    ini.WriteInteger("Measurement", "TConvert", 5);
    ini.WriteInteger("LogFile", "NewNameGroup", 0);
    ini.WriteInteger("LogFile", "MaxSize1", kLimitKb);
    ini.WriteBool("LogFile", "MaxSizeChk1", true);
    ini.WriteBool("LogFile", "Archive", true);
    ASSERT_TRUE(ini.Save());
  }
  const fs::path logs = home / "LOG";
  fs::create_directories(logs / "Archive");
  RecordTally tally(logs);
  std::mt19937 random(20261218);
  std::uniform_int_distribution<int> delayMs(5, 400);
  int64_t last = 0;
  int handedOverAtAKill = 0;
  constexpr int kRolloverKills = 24;
  for (int kill = 0; kill < kRolloverKills; ++kill) {
    last += GrowPast(logs / "temperature.log", int64_t{kLimitKb} * 1024);
    const pid_t child = test::SpawnCli({"monitor", "--home", home.string()});
    ASSERT_GT(child, 0);
    // Every other kill comes while a log waits for its pack or is being packed, the rest at random.
    for (int waited = 0; kill % 2 == 1 && waited < 2000 && !HandedOver(logs); ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(
        std::chrono::milliseconds(kill % 2 == 1 ? delayMs(random) / 8 : delayMs(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    handedOverAtAKill += HandedOver(logs) ? 1 : 0;
    const int64_t count = tally.Count();
    ASSERT_GE(count, last) << "kill " << kill;
    last = count;
  }
  // Runs that end on their own pack what the killed ones left.
  for (int run = 0; run < 3; ++run)
    ASSERT_EQ(RunCli({"monitor", "--home", home.string(), "--cycles", "2"}).status, 0);
  for (const fs::path& folder : {logs, logs / "Archive"})
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos) << entry.path();
  EXPECT_GE(tally.Count(), last);
  EXPECT_GT(handedOverAtAKill, 0) << "no kill came during a pack";
  std::printf("kills: %d, after which a log waited for its pack: %d, records: %lld, lost: 0\n",
              kRolloverKills, handedOverAtAKill, static_cast<long long>(last));
}

}  // namespace
}  // namespace fw
