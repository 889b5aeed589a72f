// archive info|pack|restore through the built program.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "log/LogArchive.h"
#include "tests/cli/CliRun.h"
#include "tests/log/ArchiveFixture.h"
#include "tests/log/LogFixture.h"

namespace fw {
namespace {

using test::RunCli;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

class ArchiveCommandsTest : public test::ArchiveFolder {
 protected:
  void SetUp() override {
    ArchiveFolder::SetUp();
    WriteText("logs/a.log", std::string(50000, 'a'));
    WriteText("logs/b c.log", "second member");
  }
};

TEST_F(ArchiveCommandsTest, PacksListsAndRestores) {
  auto packed =
      RunCli({"archive", "pack", "--level", "max", "--user-param", "-5", Path("x.bf"), Path("logs/*.log")});
  ASSERT_EQ(packed.status, 0) << packed.err;
  EXPECT_THAT(packed.out, HasSubstr("source_size: 50013\n"));

  auto info = RunCli({"archive", "info", Path("x.bf")});
  ASSERT_EQ(info.status, 0) << info.err;
  const std::string size = std::to_string(std::filesystem::file_size(Path("x.bf")));
  EXPECT_THAT(info.out,
              MatchesRegex("level: max\narchive_size: " + size +
                           "\nsource_size: 50013\nratio: 0\\.[0-9]{4}\nuser_param: -5\n"
                           "created: [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\nmembers: 2\n"
                           "member 0: .*/logs/a\\.log 50000 [0-9]+ [0-9]+\n"
                           "member 1: .*/logs/b c\\.log 13 26 [0-9]+\n"));

  auto restored = RunCli({"archive", "restore", Path("x.bf"), "1", Path("new/folder/b.log")});
  ASSERT_EQ(restored.status, 0) << restored.err;
  EXPECT_EQ(ReadText(Path("new/folder/b.log")), "second member");
}

TEST_F(ArchiveCommandsTest, RefusesToReplaceFiles) {
  ASSERT_EQ(RunCli({"archive", "pack", Path("x.bf"), Path("logs/a.log")}).status, 0);
  const std::string archive = ReadText(Path("x.bf"));
  auto again = RunCli({"archive", "pack", Path("x.bf"), Path("logs/b c.log")});
  EXPECT_NE(again.status, 0);
  EXPECT_THAT(again.err, HasSubstr("already exists"));
  EXPECT_EQ(ReadText(Path("x.bf")), archive);

  WriteText("keep.log", "keep");
  auto restore = RunCli({"archive", "restore", Path("x.bf"), "0", Path("keep.log")});
  EXPECT_NE(restore.status, 0);
  EXPECT_THAT(restore.err, HasSubstr("already exists"));
  EXPECT_EQ(ReadText(Path("keep.log")), "keep");
}

TEST_F(ArchiveCommandsTest, ReportsCodesAndNeverChangesWhatItReads) {
  ASSERT_EQ(RunCli({"archive", "pack", Path("x.bf"), Path("logs/*.log")}).status, 0);
  std::string damaged = ReadText(Path("x.bf")) + "tail";
  WriteText("damaged.bf", damaged);
  struct stat before {};
  ::stat(Path("damaged.bf").c_str(), &before);

  const std::vector<std::vector<std::string>> runs = {
      {"archive", "info", Path("damaged.bf")},
      {"archive", "restore", Path("damaged.bf"), "0", Path("out.log")},
  };
  for (const auto& run : runs) {
    auto result = RunCli(run);
    EXPECT_NE(result.status, 0);
    EXPECT_THAT(result.err, HasSubstr(run[1] == "info" ? "Invalid archive file (code 5)" : "(code 11)"));
  }
  auto foreign = RunCli({"archive", "info", "--signature", "OTHER", Path("x.bf")});
  EXPECT_THAT(foreign.err, HasSubstr("Invalid archive file (code 5)"));
  auto nothing = RunCli({"archive", "pack", Path("y.bf"), Path("logs/*.none")});
  EXPECT_THAT(nothing.err, HasSubstr("No Files in list (code 8)"));
  EXPECT_FALSE(std::filesystem::exists(Path("y.bf")));

  struct stat after {};
  ::stat(Path("damaged.bf").c_str(), &after);
  EXPECT_EQ(ReadText(Path("damaged.bf")), damaged);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_FALSE(std::filesystem::exists(Path("out.log")));
}

// What the archive browser shows as the record count is the header's user parameter, read with the
// station's signature: the tool fills it from the packed logs' headers as the window does from its log.
TEST_F(ArchiveCommandsTest, PackedLogsShowTheirRecordsInTheBrowser) {
  auto log = [](int32_t count) {
    std::string bytes = test::HeaderBytes(45000, 45001, count);
    for (int32_t i = 0; i < count; ++i)
      bytes += test::RecordBytes({});
    return bytes;
  };
  WriteText("logs/day1.log", log(3));
  WriteText("logs/day2.log", log(5));
  struct Case {
    std::vector<std::string> options;
    std::string masks;
    int32_t records;
  };
  const Case cases[] = {
      {{}, "logs/day1.log", 3},
      {{}, "logs/day*.log", 8},
      {{}, "logs/*.log", 8},  // the other members are no logs and count none
      {{"--user-param", "42"}, "logs/day1.log", 42},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(Path("x.bf"));
    std::vector<std::string> run{"archive", "pack"};
    run.insert(run.end(), c.options.begin(), c.options.end());
    run.insert(run.end(), {Path("x.bf"), Path(c.masks)});
    const auto packed = RunCli(run);
    ASSERT_EQ(packed.status, 0) << c.masks << ": " << packed.err;
    EXPECT_THAT(packed.out, HasSubstr("user_param: " + std::to_string(c.records) + "\n"));
    TBackupFile browser;
    browser.BackupTitle = kLogArchiveTitle;
    ASSERT_EQ(browser.ReadInfo(Path("x.bf")), 0) << c.masks;
    EXPECT_EQ(browser.Info().UserParam, c.records) << c.masks;
  }
}

// Another signature makes an archive that the station and the tool's defaults do not read.
TEST_F(ArchiveCommandsTest, SignatureIsNamedForWhatItDoes) {
  auto packed = RunCli({"archive", "pack", "--signature", "OTHER", Path("x.bf"), Path("logs/a.log")});
  ASSERT_EQ(packed.status, 0) << packed.err;
  TBackupFile browser;
  browser.BackupTitle = kLogArchiveTitle;
  EXPECT_NE(browser.ReadInfo(Path("x.bf")), 0);
  EXPECT_THAT(RunCli({"archive", "info", Path("x.bf")}).err, HasSubstr("Invalid archive file (code 5)"));
  EXPECT_EQ(RunCli({"archive", "info", "--signature", "OTHER", Path("x.bf")}).status, 0);
  auto restored = RunCli({"archive", "restore", "--signature", "OTHER", Path("x.bf"), "0", Path("a.log")});
  EXPECT_EQ(restored.status, 0) << restored.err;

  for (const char* command : {"info", "pack", "restore"}) {
    auto titled = RunCli({"archive", command, "--title", "OTHER", Path("y.bf"), "0", Path("logs/a.log")});
    EXPECT_EQ(titled.status, 2) << command;
    EXPECT_THAT(titled.err, HasSubstr("--signature")) << command;
    auto help = RunCli({"archive", command, "--help"});
    EXPECT_THAT(help.out, HasSubstr("--signature S   the signature an archive carries")) << command;
  }
  EXPECT_FALSE(std::filesystem::exists(Path("y.bf")));
}

TEST_F(ArchiveCommandsTest, RejectsBadArguments) {
  const std::vector<std::vector<std::string>> runs = {
      {"archive", "pack", "--level", "huge", Path("x.bf"), Path("logs/a.log")},
      {"archive", "pack", "--user-param", "4294967296", Path("x.bf"), Path("logs/a.log")},
      {"archive", "pack", Path("x.bf")},
      {"archive", "restore", Path("x.bf"), "-1", Path("o.log")},
      {"archive", "restore", Path("x.bf"), "one", Path("o.log")},
      {"archive", "info"},
  };
  for (const auto& run : runs) {
    auto result = RunCli(run);
    EXPECT_EQ(result.status, 2) << run[2];
    EXPECT_FALSE(result.err.empty());
  }
  EXPECT_FALSE(std::filesystem::exists(Path("x.bf")));
}

}  // namespace
}  // namespace fw
