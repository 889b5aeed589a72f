// The crash-point sweep: every file-writing path of the station runs once to count its file operations,
// then once for each of them with that one failing (an I/O error, a full disk, a short write, a failed
// sync, rename or truncate). After each fault the files must open again, nothing saved before the fault may
// be lost, no file may be left half-written under its final name, and the failure must have been reported.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>

#include "base/FileIo.h"
#include "base/IniFile.h"
#include "devices/DS1820.h"
#include "log/LogScan.h"
#include "log/backup.h"
#include "net/TmexDriver.h"
#include "station/EventUnit.h"
#include "tests/faults/FileFaults.h"
#include "tests/log/ExportFixture.h"
#include "tests/log/LogFixture.h"

namespace fw::test {
namespace {

namespace fs = std::filesystem;

struct FaultKind {
  FileOp op;
  Failure how;
  const char* name;
};
constexpr FaultKind kKinds[] = {
    {FileOp::Write, Failure::IoError, "write error"},
    {FileOp::Write, Failure::DiskFull, "disk full"},
    {FileOp::Write, Failure::ShortWrite, "short write"},
    {FileOp::Sync, Failure::IoError, "sync error"},
    {FileOp::Rename, Failure::IoError, "rename error"},
    {FileOp::Truncate, Failure::IoError, "truncate error"},
};

// A short write is no failure: the writer must finish the rest itself.
bool MustFail(const FaultKind& kind, bool fired) {
  return fired && kind.how != Failure::ShortWrite;
}

// One file-writing path: `prepare` lays out the files before it (no faults), `work` runs it with a fault
// armed, and `check` judges the files afterwards, told whether the fault struck.
struct Scenario {
  std::function<void()> prepare;
  std::function<void()> work;
  std::function<void(const FaultKind&, bool fired)> check;
};

// Runs the scenario once per file operation of each kind with that operation failing; returns the number
// of faults that struck.
int Sweep(const fs::path& folder, const Scenario& s) {
  int injected = 0;
  for (const FaultKind& kind : kKinds) {
    FileFaults faults(folder);
    s.prepare();
    faults.Arm(kind.op, 0, kind.how);
    s.work();
    const int total = faults.Count(kind.op);
    faults.Disarm();
    s.check(kind, false);
    for (int n = 1; n <= total && !::testing::Test::HasFailure(); ++n) {
      SCOPED_TRACE(std::string(kind.name) + " at call " + std::to_string(n) + " of " + std::to_string(total));
      s.prepare();
      faults.Arm(kind.op, n, kind.how);
      s.work();
      const bool fired = faults.Fired();
      faults.Disarm();
      injected += fired ? 1 : 0;
      s.check(kind, fired);
    }
  }
  return injected;
}

// The count of whole records when the file is a log of whole records only, else -1.
int64_t WholeRecords(const std::string& path) {
  FileHandle file(path, FileHandle::Access::Read);
  LogHeaderBytes header{};
  if (!file.IsOpen() || file.ReadAt(0, header.data(), header.size()) != header.size() ||
      !HasLogSignature(header))
    return -1;
  int64_t records = 0;
  const int64_t end = ScanLogRange(file, kLogHeaderSize, file.Size(),
                                   [&](const uint8_t*, int64_t pos, int32_t n, LogWordBytes) {
                                     records += pos + 2 * int64_t{n} <= file.Size() ? 1 : 0;
                                     return true;
                                   });
  return end == file.Size() ? records : -1;
}

std::vector<std::string> Leftovers(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (const std::string name = entry.path().filename().string();
        name.find(".tmp") != std::string::npos || name.find(".~new") != std::string::npos)
      names.push_back(entry.path().string());
  return names;
}

void Empty(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder))
    fs::remove_all(entry.path());
}

class CrashPointSweep : public LogTest {
 protected:
  bool ErrorReported() const {
    for (const std::string& e : events)
      if (e.rfind("error", 0) == 0) return true;
    return false;
  }
  void Report(const char* what, int injected) {
    std::printf("%s: %d faults injected\n", what, injected);
    EXPECT_GT(injected, 0);
  }
};

// Appends past the size limit, whose handler moves the log aside and truncates it, then past midnight.
TEST_F(CrashPointSweep, LogAppendTransferTruncationAndRollOver) {
  std::unique_ptr<TDSLog> log;
  int appended = 0;
  TestRecord record;
  TSensorInfo sensor(record.rom);
  sensor.Name = "T1";
  sensor.Data = record.data;
  const std::vector<std::string> files = {Path("Day_22_07_2005.log"), Path("moved.log"),
                                          Path("Day_23_07_2005.log")};
  Scenario s;
  s.prepare = [&] {
    log.reset();
    Empty(folder_);
    events.clear();
    appended = 0;
    now = EncodeDate(2005, 7, 22) + EncodeTime(23, 59, 0);
    std::vector<TestRecord> seven(7);
    seven.back().data.assign(61, 0);  // 913 bytes: the second append passes 1 KB
    WriteLog("Day_22_07_2005.log", seven);
    log = MakeLog();
    log->SetLogType(ltEveryDay);
    log->SetMaxSize(1);
    log->OnMaxSize = [&](TObject*, std::string& transfer, bool& truncate) {
      transfer = Path("moved.log");
      truncate = true;
    };
  };
  s.work = [&] {
    log->SetOpen(true);
    for (int i = 0; i < 5; ++i) {
      if (i == 3) now = EncodeDate(2005, 7, 23) + EncodeTime(0, 0, 30);
      // A log that could not be reopened after its roll-over said so, and takes nothing until reopened.
      const bool open = log->GetOpen();
      log->WriteSensor(&sensor);
      appended += open && log->LastError() == kLogOk ? 1 : 0;
    }
  };
  s.check = [&](const FaultKind& kind, bool fired) {
    log.reset();
    int64_t kept = 0;
    for (const std::string& file : files) {
      if (!fs::exists(file)) continue;
      const int64_t records = WholeRecords(file);
      ASSERT_GE(records, 0) << file << " is no longer a whole log";
      kept += records;
    }
    EXPECT_GE(kept, 7 + appended) << "records lost";
    if (MustFail(kind, fired)) {
      EXPECT_TRUE(ErrorReported());
    }
    if (!fired) {
      EXPECT_EQ(appended, 5);
    }
    EXPECT_EQ(Leftovers(folder_), std::vector<std::string>{});
  };
  Report("log append, transfer, truncation, roll-over", Sweep(folder_, s));
}

TEST_F(CrashPointSweep, ArchivePackAndRestore) {
  const std::string archive = Path("logs.afw"), restored = Path("restored.log");
  int code = 0;
  auto sources = [&] {
    Empty(folder_);
    fs::create_directories(folder_ / "src");
    WriteLog("src/a.log", std::vector<TestRecord>(30));
    WriteLog("src/b.log", std::vector<TestRecord>(3));
  };
  auto intact = [&](const std::string& path) {
    TBackupFile reader;
    ASSERT_EQ(reader.ReadInfo(path), 0) << "the archive no longer reads";
    ASSERT_EQ(reader.Restore(path, Path("check.log"), 0), 0);
    EXPECT_EQ(ReadFile(Path("check.log")), ReadFile(Path("src/a.log")));
    fs::remove(Path("check.log"));
  };

  Scenario pack;
  pack.prepare = [&] {
    sources();
    ASSERT_EQ(TBackupFile().Backup({Path("src/a.log")}, archive), 0);  // an older archive to replace
  };
  pack.work = [&] { code = TBackupFile().Backup({Path("src/*.log")}, archive); };
  pack.check = [&](const FaultKind& kind, bool fired) {
    if (MustFail(kind, fired)) {
      EXPECT_NE(code, 0);
    }
    if (!fired) {
      EXPECT_EQ(code, 0);
    }
    intact(archive);  // the older one, or the new one: never half of one
    EXPECT_EQ(Leftovers(folder_), std::vector<std::string>{});
  };
  Report("archive pack", Sweep(folder_, pack));

  Scenario restore;
  restore.prepare = [&] {
    sources();
    ASSERT_EQ(TBackupFile().Backup({Path("src/*.log")}, archive), 0);
  };
  restore.work = [&] { code = TBackupFile().Restore(archive, restored, 0); };
  restore.check = [&](const FaultKind& kind, bool fired) {
    if (MustFail(kind, fired)) {
      EXPECT_NE(code, 0);
    }
    if (code == 0)
      EXPECT_EQ(ReadFile(restored), ReadFile(Path("src/a.log")));
    else
      EXPECT_FALSE(fs::exists(restored)) << "a half-restored file under its final name";
    intact(archive);
    EXPECT_EQ(Leftovers(folder_), std::vector<std::string>{});
  };
  Report("archive restore", Sweep(folder_, restore));
}

// The list, the settings and the journal are each replaced as a whole: after a fault the old file is
// there unchanged, or the new one whole.
TEST_F(CrashPointSweep, ListSettingsAndJournalSaves) {
  struct Save {
    const char* name;
    std::function<bool(int version)> write;  // the file's content of that version; false when it failed
  };
  const std::string list = Path("temp_lst.dat"), ini = Path("Frostwarden.INI"), journal = Path("event.dat");
  const Save saves[] = {
      {"list",
       [&](int version) {
         FakeClockPump pump;
         TDS1820 bank(pump);
         for (int i = 0; i < 3 + version * 40; ++i) {
           uint16_t rom[8] = {
               0x28, static_cast<uint16_t>(i & 0xFF), static_cast<uint16_t>(i >> 8), 0, 0, 0, 0, 0};
           std::array<uint8_t, 8> bytes{};
           for (int b = 0; b < 7; ++b)
             bytes[static_cast<size_t>(b)] = static_cast<uint8_t>(rom[b]);
           rom[7] = TmexDriver::TMCRC(7, bytes.data(), 0, 0);
           bank.Add(rom);
         }
         return bank.SaveToFile(list) == 0;
       }},
      {"settings",
       [&](int version) {
         IniFile file(ini);
         for (int i = 0; i < 2 + version * 200; ++i)
           file.WriteInteger("Section" + std::to_string(i % 7), "Key" + std::to_string(i), version);
         return file.Save();
       }},
      {"journal",
       [&](int version) {
         EventLog journalEvents;
         for (int i = 0; i < 2 + version * 300; ++i)
           journalEvents.Add("22-июля-2005 10:00:00", "Запуск программы", std::to_string(version));
         return journalEvents.SaveToFile(journal);
       }},
  };
  for (const Save& save : saves) {
    SCOPED_TRACE(save.name);
    const std::string path = save.name == std::string("list")       ? list
                             : save.name == std::string("settings") ? ini
                                                                    : journal;
    std::string before, after;
    bool saved = false;
    ASSERT_TRUE(save.write(1));
    after = ReadFile(path);
    Scenario s;
    s.prepare = [&] {
      Empty(folder_);
      ASSERT_TRUE(save.write(0));
      before = ReadFile(path);
    };
    s.work = [&] { saved = save.write(1); };
    s.check = [&](const FaultKind& kind, bool fired) {
      if (MustFail(kind, fired)) {
        EXPECT_FALSE(saved);
      }
      EXPECT_EQ(ReadFile(path), saved ? after : before);
      EXPECT_EQ(Leftovers(folder_), std::vector<std::string>{});
    };
    Empty(folder_);
    Report(save.name, Sweep(folder_, s));
  }
}

class ExportSweep : public ExportTest {};

// The text forms come out the same every time; a workbook or document is a zip stamped with the time, so
// whole means its central directory's end record is there.
bool SameExport(const std::string& bytes, const std::string& reference) {
  if (reference.rfind("PK", 0) != 0) return bytes == reference;
  const size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
  return bytes.rfind("PK", 0) == 0 && end != std::string::npos && bytes.size() - end >= 22;
}

TEST_F(ExportSweep, EveryFormLeavesTheOldFileOrAWholeNewOne) {
  OpenLog(40);
  UsePlainTexts();
  const fs::path out = folder / "out";
  fs::create_directories(out);
  const std::pair<TLogExportType, const char*> forms[] = {{etTxt, "export.txt"},
                                                          {etCSV, "export.csv"},
                                                          {etHTML, "export.html"},
                                                          {etXLS, "export.xlsx"},
                                                          {etDOC, "export.docx"}};
  for (const auto& [type, name] : forms) {
    SCOPED_TRACE(name);
    const std::string file = (out / name).string();
    bool ok = false;
    ASSERT_TRUE(Export(type, file));
    const std::string whole = ReadFile(file);
    Scenario s;
    s.prepare = [&] {
      Empty(out);
      std::ofstream(file, std::ios::binary) << "the previous export";
    };
    s.work = [&] { ok = Export(type, file); };
    s.check = [&](const FaultKind& kind, bool fired) {
      if (MustFail(kind, fired)) {
        EXPECT_FALSE(ok);
      }
      const std::string now = ReadFile(file);
      if (ok)
        EXPECT_TRUE(SameExport(now, whole));
      else
        EXPECT_EQ(now, "the previous export");
      EXPECT_EQ(Leftovers(out), std::vector<std::string>{});
    };
    const int injected = Sweep(out, s);
    std::printf("export %s: %d faults injected\n", name, injected);
    EXPECT_GT(injected, 0);
  }
}

}  // namespace
}  // namespace fw::test
