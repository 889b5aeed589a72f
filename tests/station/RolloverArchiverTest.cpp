// The background packing of the full logs handed over at the size limit.

#include "station/RolloverArchiver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "base/FileIo.h"
#include "log/LogArchive.h"
#include "station/LogHost.h"
#include "tests/log/LogFixture.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// Bytes that take zlib a while at its best level, so a second copy is still waiting when the test looks.
std::string SlowToPack(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes)
    byte = static_cast<char>('0' + random() % 16);
  return bytes;
}

TEST(RolloverArchiver, PacksInTurnKeepsWaitingLogsAndTellsOnThePumpsThread) {
  test::ScratchFolder folder;
  const std::string log = folder.File("LOG/temperature.log");
  fs::create_directories(folder.path / "LOG" / "Archive");
  const std::string first = SlowToPack(4 << 20, 1), second = SlowToPack(4 << 20, 2);
  const std::string copy1 = folder.Write("LOG/temperature.log.~full1", first);
  const std::string copy2 = folder.Write("LOG/temperature.log.~full2", second);

  PlainEventPump pump;
  std::vector<RolloverArchiver::Outcome> told;
  std::vector<std::thread::id> tellers;
  {
    RolloverArchiver archiver(pump, [&](const RolloverArchiver::Outcome& outcome) {
      told.push_back(outcome);
      tellers.push_back(std::this_thread::get_id());
    });
    archiver.Add(copy1, log, clMax, 11);
    archiver.Add(copy2, log, clMax, 22);
    EXPECT_TRUE(fs::exists(copy2));
    EXPECT_EQ(RolloverArchiver::HandOverName(log), folder.File("LOG/temperature.log.~full3"));
    archiver.Finish();
    pump.Yield();  // what the worker posted finds nothing left to tell
  }
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0].archive, folder.File("LOG/Archive/temperature.a001"));
  EXPECT_EQ(told[1].archive, folder.File("LOG/Archive/temperature.a002"));
  for (const std::thread::id teller : tellers)
    EXPECT_EQ(teller, std::this_thread::get_id());
  EXPECT_FALSE(fs::exists(copy1));
  EXPECT_FALSE(fs::exists(copy2));

  const std::string* contents[] = {&first, &second};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(told[i].code, 0);
    TBackupFile reader;
    reader.BackupTitle = kLogArchiveTitle;
    ASSERT_EQ(reader.ReadInfo(told[i].archive), 0);
    EXPECT_EQ(reader.UserParam(), 11 * (i + 1));
    const std::string restored = folder.File("back" + std::to_string(i));
    ASSERT_EQ(reader.Restore(told[i].archive, restored, 0), 0);
    EXPECT_EQ(ReadFileBytes(restored), *contents[i]);
  }
}

// The close does not wait for packs: whatever is not packed yet stays for the next start.
TEST(RolloverArchiver, AbandonStopsTheRunningPackAndLeavesEveryUnpackedLogInPlace) {
  test::ScratchFolder folder;
  const std::string log = folder.File("LOG/temperature.log");
  fs::create_directories(folder.path / "LOG" / "Archive");
  const std::string first = folder.Write("LOG/temperature.log.~full1", SlowToPack(32 << 20, 3));
  const std::string second = folder.Write("LOG/temperature.log.~full2", SlowToPack(1 << 20, 4));
  PlainEventPump pump;
  std::vector<RolloverArchiver::Outcome> told;
  RolloverArchiver archiver(pump, [&](const RolloverArchiver::Outcome& outcome) { told.push_back(outcome); });
  archiver.Add(first, log, clMax, 1);
  archiver.Add(second, log, clMax, 2);
  const auto begin = std::chrono::steady_clock::now();
  archiver.Abandon();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2)) << "32 MB take longer to pack";
  EXPECT_TRUE(told.empty());
  EXPECT_TRUE(fs::exists(first));
  EXPECT_TRUE(fs::exists(second));
  EXPECT_TRUE(fs::is_empty(folder.path / "LOG" / "Archive")) << "no archive, whole or torn";
  archiver.Add(first, log, clMax, 1);
  archiver.Finish([] { return true; });  // a wait given up abandons as well
  EXPECT_TRUE(fs::exists(first));
  EXPECT_TRUE(fs::is_empty(folder.path / "LOG" / "Archive"));
  archiver.Add(second, log, clFastest, 2);  // the next start
  archiver.Finish();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].code, 0);
  EXPECT_FALSE(fs::exists(second));
}

struct CountingPump : PlainEventPump {
  void Post(std::function<void()> task) override {
    ++posted;
    PlainEventPump::Post(std::move(task));
  }
  std::atomic<int> posted = 0;
};

TEST(RolloverArchiver, AFailedPackKeepsItsLogAndIsToldAtTheNextYieldWithoutAFinish) {
  test::ScratchFolder folder;
  const std::string handedOver = folder.Write("LOG/temperature.log.~full1", "records");
  CountingPump pump;
  std::vector<RolloverArchiver::Outcome> told;
  RolloverArchiver archiver(pump, [&](const RolloverArchiver::Outcome& outcome) { told.push_back(outcome); });
  archiver.Add(handedOver, folder.File("LOG/temperature.log"), clFastest, 1);
  while (pump.posted == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(told.empty());
  pump.Yield();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].code, kBfCannotCreateArchive);  // no archive folder
  EXPECT_EQ(told[0].kept, handedOver);
  EXPECT_EQ(ReadFileBytes(handedOver), "records");
}

TEST(LogHostRollover, HandsOverBesideTheLogAndLeavesNothingOncePacked) {
  test::ScratchFolder folder;
  std::mt19937 random(7);
  std::string bytes = test::HeaderBytes(46000, 46000, 40000);
  for (int i = 0; i < 40000; ++i) {
    test::TestRecord record;
    record.cp1251Name = std::to_string(random());
    bytes += test::RecordBytes(record);
  }
  folder.Write("LOG/temperature.log", bytes);
  StationSettings::LogFileKeys keys;
  keys.NewNameGroup = 0;
  keys.MaxSize1 = 1;
  const StationPaths paths{folder.path, {}};
  const StationTexts texts;
  PlainEventPump pump;
  std::vector<std::string> journal;
  LogHost host(paths, keys, texts, pump, [&](const std::string& event, const std::string& extra) {
    journal.push_back(event + " " + extra);
  });
  host.Create();
  const uint16_t rom[8] = {0x28, 1, 2, 3, 4, 5, 6, 0x9A};
  TSensorInfo sensor(rom);
  sensor.Data = test::B20Data(20);
  auto exceeded = [&] {
    return std::count(journal.begin(), journal.end(), "Превышение размера лог-файла > 1Kb");
  };
  for (int i = 0; i < 100 && exceeded() < 2; ++i)  // the second copy waits behind the big first one
    host.Log.WriteSensor(&sensor);
  ASSERT_EQ(exceeded(), 2);
  host.FinishArchiving();
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "Превышение размера лог-файла > 1Kb", "Превышение размера лог-файла > 1Kb",
                         "Создан лог-архив temperature.a001", "Создан лог-архив temperature.a002"}));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder.path / "LOG"))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Archive", "temperature.log"}));
}

// A run killed during a pack, or a pack that failed, leaves the log handed over beside the log.
TEST(LogHostRollover, ALogLeftUnpackedIsPackedAtTheNextStart) {
  test::ScratchFolder folder;
  const std::string first = test::HeaderBytes(46000, 46001, 1) + test::RecordBytes({});
  const std::string second =
      test::HeaderBytes(46001, 46002, 2) + test::RecordBytes({}) + test::RecordBytes({});
  // Numbered as handed over; a name's order would put the tenth first.
  const std::string names[] = {"Day_01_02_2026.log.~full9", "Day_01_02_2026.log.~full10"};
  folder.Write("LOG/" + names[0], first);
  folder.Write("LOG/" + names[1], second);
  for (const char* other :
       {"LOG/Day_01_02_2026.log.~new", "LOG/.~full1", "LOG/notes.~fullx", "LOG/Archive/x.~full1"})
    folder.Write(other, "not handed over");
  const std::string torn = folder.Write("LOG/Archive/Day_01_02_2026.a001.~0badf00d", "a killed pack");
  StationSettings::LogFileKeys keys;
  keys.Archive = false;  // what was handed over is packed all the same
  const StationPaths paths{folder.path, {}};
  const StationTexts texts;
  PlainEventPump pump;
  std::vector<std::string> journal;
  LogHost host(paths, keys, texts, pump, [&](const std::string& event, const std::string& extra) {
    journal.push_back(event + " " + extra);
  });
  host.Create();
  host.FinishArchiving();
  EXPECT_EQ(journal, (std::vector<std::string>{"Создан лог-архив Day_01_02_2026.a001",
                                               "Создан лог-архив Day_01_02_2026.a002"}));
  const std::string* contents[] = {&first, &second};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const std::string archive = folder.File("LOG/Archive/Day_01_02_2026.a00" + std::to_string(i + 1));
    TBackupFile reader;
    reader.BackupTitle = kLogArchiveTitle;
    ASSERT_EQ(reader.ReadInfo(archive), 0);
    EXPECT_EQ(reader.UserParam(), i + 1);
    const std::string restored = folder.File("back" + std::to_string(i));
    ASSERT_EQ(reader.Restore(archive, restored, 0), 0);
    EXPECT_EQ(ReadFileBytes(restored), *contents[i]);
    EXPECT_FALSE(fs::exists(folder.path / "LOG" / names[i]));
  }
  for (const char* other :
       {"LOG/Day_01_02_2026.log.~new", "LOG/.~full1", "LOG/notes.~fullx", "LOG/Archive/x.~full1"})
    EXPECT_TRUE(fs::exists(folder.path / other)) << other;
  EXPECT_FALSE(fs::exists(torn));
}

}  // namespace
}  // namespace fw
