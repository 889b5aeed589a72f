/*
 * Exercises TDSLog through real files: each test opens a log, appends readings and compares the
 * bytes on disk, the error code and the order of events with what is expected. The fixture's
 * settable clock, now, decides timestamps and file names, and its events list records callbacks,
 * so tests clear it just before the step they measure. The sizes rest on a 40-byte header and a
 * 111-byte station record. Tests depend on the order of steps: a handler must be set before the
 * append that triggers it, and a change to now counts from the next call.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "LogFixture.h"
#include "base/Text.h"

namespace fw::test {
namespace {

TSensorInfo Sensor(const TestRecord& r, const std::string& utf8Name) {
  // The name comes in separately as UTF-8 because the record holds it in CP1251, the encoding the
  // expected file bytes use.
  TSensorInfo s(r.rom);
  s.Name = utf8Name;
  s.Data = r.data;
  s.Correction = r.correction;
  return s;
}

class LogWriter : public LogTest {
 protected:
  void Append(TDSLog& log, int times = 1) {
    for (int i = 0; i < times; ++i)
      log.WriteSensor(&sensor);
  }
  // A file of 6 station records and one of 61 words: the next append makes it exactly 1024 bytes.
  void FillTo913() {
    // The six plain records take 666 bytes and the long one 207, so with the header 40 + 666 + 207
    // = 913, and 913 + 111 = 1024.
    std::vector<TestRecord> records(7);
    records.back().data.assign(61, 0);
    WriteLog("user.log", records);
  }
  // Must stay declared before sensor, whose initializer reads it. Later changes to record do not
  // reach sensor, so a test that edits one has to rebuild the other.
  TestRecord record;
  TSensorInfo sensor = Sensor(record, "T1");
};

TEST_F(LogWriter, CreatesAppendsAndClosesByteForByte) {
  auto log = MakeLog();
  log->SetLogType(ltEveryDay);
  log->SetOpen(true);
  EXPECT_EQ(log->GetFileName(), Path("Day_22_07_2005.log"));
  EXPECT_EQ(log->LastError(), 0);
  EXPECT_EQ(log->CreateTime(), now);
  EXPECT_EQ(events, (std::vector<std::string>{"query", "query", "before", "open"}));

  record.when = now;
  record.cp1251Name = Utf8ToCp1251("Улица");
  record.correction = 1.25;
  sensor = Sensor(record, "Улица");
  SensorLogLink& link = *log;  // the way the bank reaches it
  link.WriteSensor(&sensor);
  // A null sensor is ignored: no error is set and the count stays at 1.
  link.WriteSensor(nullptr);
  EXPECT_EQ(log->LastError(), 0);
  EXPECT_EQ(ReadFile(log->GetFileName()), HeaderBytes(now, now, 1) + RecordBytes(record));
  EXPECT_EQ(log->RecordCount(), 1);

  const TDateTime created = now;
  // Times count in days, so this is six hours later. Closing rewrites only the header's close
  // time; the creation time keeps the value from opening.
  now += 0.25;
  log->SetOpen(false);
  EXPECT_EQ(ReadFile(log->GetFileName()), HeaderBytes(created, now, 1) + RecordBytes(record));
  EXPECT_EQ(log->CreateTime(), -1);
  EXPECT_EQ(log->CloseTime(), -1);
}

TEST_F(LogWriter, ReopeningAnOpenLogClosesItOnce) {
  auto log = MakeLog();
  log->SetOpen(true);
  events.clear();
  log->SetOpen(true);
  EXPECT_EQ(events, (std::vector<std::string>{"close", "query", "before", "open"}));
  events.clear();
  // Changing the mode of an open log also closes and reopens it, which later tests use to switch
  // from appending to reading.
  log->SetOpenMode(logRead);
  EXPECT_EQ(events, (std::vector<std::string>{"close", "query", "before", "open"}));
  Append(*log);
  EXPECT_EQ(log->LastError(), kLogErrAccessMode);
  EXPECT_EQ(ReadFile(log->GetFileName()).size(), 40u);
}

TEST_F(LogWriter, ForeignFilesAreRefusedUntouched) {
  // In turn: an empty file, one a byte short of the header, a near miss on the signature, and
  // plain text longer than a header. The literal is split after \x08 because the D that follows is
  // a hex digit and would be taken into the escape.
  const std::string foreign[] = {"", std::string(39, 'x'),
                                 "\x08"
                                 "DSLOG1.1" +
                                     std::string(40, '\0'),
                                 "not a log file at all, just forty bytes long..."};
  for (const std::string& bytes : foreign) {
    WriteFile(Path("user.log"), bytes);
    for (TLogParam mode : {logRead, logWrite}) {
      auto log = MakeLog();
      log->SetOpenMode(mode);
      events.clear();
      log->SetOpen(true);
      EXPECT_FALSE(log->GetOpen());
      EXPECT_EQ(log->LastError(), kLogErrNotLog);
      EXPECT_EQ(events, (std::vector<std::string>{"query", "before", "error -7 Not log file"}));
      EXPECT_EQ(ReadFile(Path("user.log")), bytes);
    }
  }
}

// Read mode does not fail on an absent file: it leaves a valid log of just the header, with a
// count of zero.
TEST_F(LogWriter, MissingFileInReadModeIsCreatedEmpty) {
  auto log = MakeLog();
  log->SetOpenMode(logRead);
  log->SetOpen(true);
  EXPECT_TRUE(log->GetOpen());
  EXPECT_EQ(log->Count(), 0);
  EXPECT_EQ(ReadFile(Path("user.log")), HeaderBytes(now, now, 0));
}

TEST_F(LogWriter, OpenFailuresGiveTheirCodes) {
  userFile = Path("no/such/folder/x.log");
  auto log = MakeLog();
  log->SetOpen(true);
  EXPECT_EQ(log->LastError(), kLogErrCreate);
  EXPECT_EQ(events.back(), "error -3 Cannot create log");

  userFile = Path("held.log");
  auto holder = MakeLog();
  holder->SetOpen(true);
  EXPECT_FALSE(TDSLog::IsLogFile(userFile));  // held by another opener
  // The same obstacle, a file held by another log, gives a different code for each mode.
  for (auto [mode, code] : {std::pair{logWrite, kLogErrOpenWrite}, std::pair{logRead, kLogErrOpenRead}}) {
    auto second = MakeLog();
    second->SetOpenMode(mode);
    second->SetOpen(true);
    EXPECT_EQ(second->LastError(), code);
  }
  holder->SetOpen(false);
  EXPECT_TRUE(TDSLog::IsLogFile(userFile));
  EXPECT_FALSE(TDSLog::IsLogFile(Path("absent.log")));
  EXPECT_EQ(LogErrorText(-6), "Write error");
  EXPECT_EQ(LogErrorText(-99), "Error unknow");
}

TEST_F(LogWriter, SizeLimitFiresPastTheLimitOnlyAndAgainUntilTruncated) {
  FillTo913();
  auto log = MakeLog();
  int maxSizeEvents = 0;
  log->OnMaxSize = [&](TObject*, std::string&, bool&) { ++maxSizeEvents; };
  log->SetOpen(true);
  Append(*log);
  EXPECT_EQ(ReadFile(Path("user.log")).size(), 1024u);
  EXPECT_EQ(maxSizeEvents, 0);
  // These two appends bring the file to 1135 and then 1246 bytes, and each fires the event. The
  // one before ended at exactly 1024, which is still within the limit.
  Append(*log, 2);
  EXPECT_EQ(maxSizeEvents, 2);  // arguments left unchanged: nothing copied or cut
  EXPECT_EQ(ReadFile(Path("user.log")).size(), 1024u + 222u);
  log->SetMaxSize(0);
  EXPECT_EQ(log->GetMaxSize(), 1);
}

// Beside the log the full file is renamed (no copy holds up the writing); on another file system it is
// copied.
TEST_F(LogWriter, TransferHandsOverEverythingThenStartsEmpty) {
  struct Case {
    std::string copy;
    bool renamed;
  };
  // A memory file system; the case is left out where there is none or where it holds the log too.
  const std::string elsewhere = "/dev/shm/fw-transfer-" + std::to_string(::getpid()) + ".log";
  for (const Case& c : {Case{Path("copy.log"), true}, Case{elsewhere, false}}) {
    SCOPED_TRACE(c.copy);
    struct stat folder {
    }, target{};
    ::stat(Path("").c_str(), &folder);
    // Skips the case when the target folder is absent. The next check skips the copy case when
    // both folders share a device, since a rename would then be possible.
    if (::stat(std::filesystem::path(c.copy).parent_path().c_str(), &target) != 0) continue;
    if (!c.renamed && folder.st_dev == target.st_dev) continue;
    FillTo913();
    auto log = MakeLog();
    std::vector<std::pair<std::string, int>> transfers;
    log->OnMaxSize = [&](TObject*, std::string& transfer, bool& truncate) {
      // The blanks around the name must be trimmed: the transfer event below is expected to report
      // the bare path.
      transfer = "  " + c.copy + " ";
      truncate = true;
    };
    log->OnTransferFile = [&](TObject*, const std::string& name, int count) {
      transfers.emplace_back(name, count);
    };
    log->SetOpen(true);
    // Taken before the appends, while user.log is still the original file. A rename keeps the
    // inode number, so comparing it afterwards tells a rename from a copy.
    struct stat full {};
    ::stat(Path("user.log").c_str(), &full);
    Append(*log, 2);
    const std::string copy = ReadFile(c.copy);
    // Seven records from the prepared file plus two appended make 9. The second append passes the
    // limit, and its record is handed over too.
    EXPECT_EQ(transfers, (std::vector<std::pair<std::string, int>>{{c.copy, 9}}));
    EXPECT_EQ(copy.size(), 1024u + 111u);
    EXPECT_EQ(GetLE<int32_t>(copy, 32), 9);
    struct stat handed {};
    ::stat(c.copy.c_str(), &handed);
    EXPECT_EQ(handed.st_ino == full.st_ino, c.renamed);
    EXPECT_EQ(ReadFile(Path("user.log")), HeaderBytes(now, now, 0));
    Append(*log);
    EXPECT_EQ(ReadFile(Path("user.log")).size(), 40u + 111u);
    EXPECT_TRUE(TDSLog::IsLogFile(c.copy)) << "the handed-over file is held by nobody";
    log.reset();
    std::filesystem::remove(c.copy);
  }
}

TEST_F(LogWriter, TransferToTheLogItselfIsNoCopy) {
  FillTo913();
  auto log = MakeLog();
  int transfers = 0;
  // Changes only the case and the surrounding blanks of the name passed in, which must still count
  // as the log itself, so nothing is transferred.
  log->OnMaxSize = [&](TObject*, std::string& transfer, bool&) {
    transfer = " " + UpperCase(transfer) + " ";
  };
  log->OnTransferFile = [&](TObject*, const std::string&, int) { ++transfers; };
  log->SetOpen(true);
  Append(*log, 2);
  EXPECT_EQ(transfers, 0);
  EXPECT_EQ(ReadFile(Path("user.log")).size(), 1024u + 111u);
}

TEST_F(LogWriter, AFailedTransferKeepsTheRecords) {
  FillTo913();
  auto log = MakeLog();
  int transfers = 0;
  // Asks for truncation as well, but the target folder does not exist. The failed transfer has to
  // cancel the truncation, or the records would be lost with no copy made.
  log->OnMaxSize = [&](TObject*, std::string& transfer, bool& truncate) {
    transfer = Path("missing/copy.log");
    truncate = true;
  };
  log->OnTransferFile = [&](TObject*, const std::string&, int) { ++transfers; };
  log->SetOpen(true);
  Append(*log, 2);
  EXPECT_EQ(transfers, 0);
  EXPECT_EQ(events.back(), "error -6 Write error");
  EXPECT_EQ(ReadFile(Path("user.log")).size(), 1024u + 111u);
  EXPECT_EQ(log->LastError(), 0);  // the append itself succeeded
}

TEST_F(LogWriter, RollsOverAfterAppendingToThePreviousPeriod) {
  auto log = MakeLog();
  log->SetLogType(ltEveryDay);
  now = EncodeDate(2005, 7, 22) + EncodeTime(23, 59, 59);
  log->SetOpen(true);
  Append(*log);
  now = EncodeDate(2005, 7, 23) + EncodeTime(0, 0, 1);
  events.clear();
  // The reading taken at 00:00:01 still goes into the file of the 22nd, and only then does the log
  // switch. The new file therefore starts with a header and no records.
  Append(*log);
  EXPECT_EQ(events, (std::vector<std::string>{"close", "query", "query", "before", "open"}));
  EXPECT_EQ(GetLE<int32_t>(ReadFile(Path("Day_22_07_2005.log")), 32), 2);
  EXPECT_EQ(GetLE<double>(ReadFile(Path("Day_22_07_2005.log")), 40 + 111 + 8), now);  // the midnight reading
  EXPECT_EQ(log->GetFileName(), Path("Day_23_07_2005.log"));
  EXPECT_EQ(ReadFile(log->GetFileName()), HeaderBytes(now, now, 0));

  now = EncodeDate(2005, 7, 22) + EncodeTime(12, 0, 0);  // the clock set back a day
  // Goes into the file of the 23rd, still open, and then rolls back to the 22nd. The existing file
  // is reopened with its 2 records, so the next append makes 3.
  Append(*log);
  EXPECT_EQ(log->GetFileName(), Path("Day_22_07_2005.log"));
  Append(*log);
  EXPECT_EQ(GetLE<int32_t>(ReadFile(Path("Day_22_07_2005.log")), 32), 3);  // the earlier file appended to
  EXPECT_EQ(GetLE<int32_t>(ReadFile(Path("Day_23_07_2005.log")), 32), 1);
}

TEST_F(LogWriter, MonthlyFileOfJanuaryThirtyFirstRollsOnFirstOfMarch) {
  auto log = MakeLog();
  log->SetLogType(ltEveryMonth);
  now = EncodeDate(2005, 1, 31) + EncodeTime(10, 0, 0);
  log->SetOpen(true);
  for (int day = 1; day <= 28; ++day) {
    now = EncodeDate(2005, 2, day) + EncodeTime(12, 0, 0);
    Append(*log);
  }
  EXPECT_EQ(log->GetFileName(), Path("Month_01_2005.log"));
  now = EncodeDate(2005, 3, 1);
  Append(*log);
  EXPECT_EQ(log->GetFileName(), Path("Month_03_2005.log"));
  // The 28 February readings plus the one of 1 March, which is written before the switch.
  EXPECT_EQ(GetLE<int32_t>(ReadFile(Path("Month_01_2005.log")), 32), 29);
}

TEST_F(LogWriter, TruncationResetsThePeriod) {
  auto log = MakeLog();
  log->SetLogType(ltEveryDay);
  log->OnMaxSize = [](TObject*, std::string&, bool& truncate) { truncate = true; };
  log->SetOpen(true);
  // Eight records make 40 + 888 = 928 bytes, below the limit. The ninth brings 1039 and triggers
  // the truncation.
  Append(*log, 8);
  now += 1;  // the next day's append fills the file: the truncation renews CreateTime, so no roll-over
  Append(*log);
  EXPECT_EQ(log->GetFileName(), Path("Day_22_07_2005.log"));
  EXPECT_EQ(log->CreateTime(), now);
}

// A record that cannot be written whole must leave the file as it was, byte for byte.
TEST_F(LogWriter, ATornAppendIsUndoneAndReported) {
  auto log = MakeLog();
  log->SetOpen(true);
  Append(*log, 2);
  const std::string before = ReadFile(Path("user.log"));

  // The disk fills up in the middle of the next record.
  std::signal(SIGXFSZ, SIG_IGN);
  // With SIGXFSZ ignored, a write past the file size limit fails instead of killing the process.
  // Only the soft limit is lowered, so it can be raised again afterwards.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // The file holds 40 + 222 = 262 bytes, so the limit is 312 and the 111-byte record has room for
  // only its first 50 bytes.
  small.rlim_cur = before.size() + 50;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Append(*log);
  // The limit covers every file the process writes, so it is restored before the checks and the
  // next append.
  setrlimit(RLIMIT_FSIZE, &saved);

  EXPECT_EQ(log->LastError(), kLogErrWrite);
  EXPECT_EQ(events.back(), "error -6 Write error");
  EXPECT_EQ(ReadFile(Path("user.log")), before);
  Append(*log);  // the next reading lands on the record boundary
  log->SetOpenMode(logRead);
  EXPECT_EQ(log->Count(), 3);
  EXPECT_EQ(log->RecordCount(), 3);
}

// One possible ending of a log file, with the number of items a reader should find after one more
// append.
struct TailCase {
  const char* what;
  std::string tail;  // after three station records
  int itemsAfterAppend;
};

// A crash in the middle of an append leaves part of a record; the next append starts where it began, or
// its reading and all later ones would be hidden behind it. Whole records of another size stay.
TEST_F(LogWriter, AppendingAfterACrashCutsTheTornRecord) {
  std::vector<TestRecord> shorter(1);
  // Three data words make a whole record of 91 bytes. The torn tail of 90 bytes is just one byte
  // smaller, so the size of the tail alone cannot tell which one to keep.
  shorter[0].data.resize(3);
  const TailCase cases[] = {
      {"no tail", "", 4},
      {"a torn record", RecordBytes(record).substr(0, 60), 4},
      {"a torn record's head", RecordBytes(record).substr(0, 90), 4},
      {"a whole shorter record", RecordBytes(shorter[0]), 5},
  };
  for (const TailCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(Path("user.log"), ReadFile(WriteLog("user.log", std::vector<TestRecord>(3))) + c.tail);
    auto log = MakeLog();
    log->SetOpen(true);
    Append(*log);
    // Reopens for reading, so the count comes from the items found in the file. A leftover tail
    // would shift or hide the last one.
    log->SetOpenMode(logRead);
    EXPECT_EQ(log->Count(), c.itemsAfterAppend);
    EXPECT_EQ(log->Items(0)->Data, record.data);
  }
}

TEST_F(LogWriter, ClearLogStartsAnEmptyFile) {
  auto log = MakeLog();
  log->SetOpen(true);
  Append(*log, 3);
  now += 0.5;
  log->ClearLog();
  EXPECT_TRUE(log->GetOpen());
  // Both header times are the moment of clearing, so the creation time is renewed, not kept from
  // the first opening.
  EXPECT_EQ(ReadFile(Path("user.log")), HeaderBytes(now, now, 0));
}

TEST_F(LogWriter, DestructionWritesCloseTimeWithoutEvent) {
  auto log = MakeLog();
  log->SetOpen(true);
  events.clear();
  now += 1;
  log.reset();
  EXPECT_TRUE(events.empty());
  // Offset 24 holds the close time. It is written even though destruction, unlike reopening,
  // raises no close event.
  EXPECT_EQ(GetLE<double>(ReadFile(Path("user.log")), 24), now);
}

}  // namespace
}  // namespace fw::test
