// The background packing of the copies a log hands over at its size limit.

#include "station/RolloverArchiver.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(RolloverArchiver, PacksInTurnKeepsWaitingCopiesAndTellsOnThePumpsThread) {
  test::ScratchFolder folder;
  const std::string log = folder.File("LOG/temperature.log");
  fs::create_directories(folder.path / "LOG" / "Archive");
  const std::string first = SlowToPack(4 << 20, 1), second = SlowToPack(4 << 20, 2);
  const std::string copy1 = folder.Write("tmp/TLF0001.~fw", first);
  const std::string copy2 = folder.Write("tmp/TLF0002.~fw", second);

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
    EXPECT_TRUE(archiver.Holds(copy2));
    EXPECT_TRUE(archiver.Holds(folder.File("tmp/../tmp/TLF0002.~fw")));
    EXPECT_FALSE(archiver.Holds(folder.File("tmp/TLF0003.~fw")));
    EXPECT_TRUE(fs::exists(copy2));
    archiver.Finish();
    EXPECT_FALSE(archiver.Holds(copy2));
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

TEST(RolloverArchiver, AnOutcomeIsToldAtTheNextYieldWithoutAFinish) {
  test::ScratchFolder folder;
  const std::string copy = folder.Write("TLF0001.~fw", "records");
  PlainEventPump pump;
  int told = 0;
  RolloverArchiver archiver(pump, [&](const RolloverArchiver::Outcome& outcome) {
    EXPECT_EQ(outcome.code, kBfCannotCreateArchive);  // no archive folder
    ++told;
  });
  archiver.Add(copy, folder.File("LOG/temperature.log"), clFastest, 1);
  while (archiver.Holds(copy))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(told, 0);
  pump.Yield();
  EXPECT_EQ(told, 1);
}

// The log viewer clears the temporary files at every switch, possibly right after a rollover.
TEST(LogHostRollover, ClearingTheTemporaryFilesLeavesTheCopiesNotYetPacked) {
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
  host.DeleteTemporaryFiles();
  host.FinishArchiving();
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "Превышение размера лог-файла > 1Kb", "Превышение размера лог-файла > 1Kb",
                         "Создан лог-архив temperature.a001", "Создан лог-архив temperature.a002"}));
}

}  // namespace
}  // namespace fw
