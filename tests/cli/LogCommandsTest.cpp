// log info|dump through the built program.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>

#include "base/Text.h"
#include "tests/cli/CliRun.h"
#include "tests/log/LogFixture.h"

namespace fw::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class LogCommandsTest : public LogTest {
 protected:
  void SetUp() override {
    std::vector<TestRecord> records(4);
    const TDateTime day = EncodeDate(2005, 7, 22);
    records[0].when = day + EncodeTime(8, 0, 0);
    records[0].data = B20Data(21.5);
    records[1].when = day + EncodeTime(9, 0, 0);
    records[1].cp1251Name = Utf8ToCp1251("Склад \"1\", юг");
    records[1].rom = {0x10, 0xAB, 0, 0, 0, 0, 0, 0x5C};
    records[1].correction = -0.25;
    records[1].data = {0x30, 0, 30, -10, 0, 0, 0x0C, 0x10, 0, 1, 0, 0, 1};  // DS1820: 24 C
    records[2].when = day + 1 + EncodeTime(10, 0, 0);
    records[2].data = B20Data(0, -300);
    records[3].when = day + 1 + EncodeTime(11, 0, 0);
    records[3].data = B20Data(35);  // above the high limit of 30
    path = WriteLog("station.log", records);
    before = ReadFile(path);
  }
  void TearDown() override { EXPECT_EQ(ReadFile(path), before) << "a reading command changed the file"; }

  std::string path, before;
};

TEST_F(LogCommandsTest, InfoSummarisesWithoutTouchingTheFile) {
  auto info = RunCli({"log", "info", path});
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(info.out,
            "signature: DSLOG1.0\ncreate_time: 2006-10-10 00:00:00\nclose_time: 2006-10-11 00:00:00\n"
            "record_count: 4\nitems: 4\nsize: 484\n");
  EXPECT_THAT(RunCli({"log", "info", "--no-errors", path}).out, HasSubstr("items: 3\n"));
}

TEST_F(LogCommandsTest, CsvInFileOrderWithQuoting) {
  auto dump = RunCli({"log", "dump", "--csv", path});
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_EQ(
      dump.out,
      "position,datetime,name,serial,family,correction,datacount,data,temperature_c\n"
      "125,38555.333333333336,T1,9A06050403020128,40,0,13,88 1 30 -10 127 255 12 16 0 1 0 0 1,21.5000\n"
      "236,38555.375,\"Склад \"\"1\"\", юг\",5C0000000000AB10,16,-0.25,13,48 0 30 -10 0 0 12 16 0 1 0 0 1,"
      "23.7500\n"
      "347,38556.416666666664,T1,9A06050403020128,40,0,13,0 0 30 -10 127 255 12 16 0 1 0 0 -300,-1300\n"
      "458,38556.458333333336,T1,9A06050403020128,40,0,13,48 2 30 -10 127 255 12 16 0 1 0 0 1,35.0000\n");
}

struct DumpCase {
  std::vector<std::string> options;
  std::vector<std::string> positions;  // the first column of each line, in order
};

TEST_F(LogCommandsTest, FiltersAndSorts) {
  const DumpCase cases[] = {
      {{}, {"125", "236", "347", "458"}},
      {{"--sort", "newest"}, {"458", "347", "236", "125"}},
      {{"--sort", "temperature"}, {"125", "236", "458", "347"}},  // the error last
      {{"--sort", "7", "--desc"}, {"458", "236", "125", "347"}},
      {{"--sort", "family"}, {"236", "125", "347", "458"}},
      {{"--sort", "time", "--desc"}, {"458", "347", "236", "125"}},
      {{"--from", "2005-07-23"}, {"347", "458"}},
      {{"--to", "22.07.2005"}, {"125", "236"}},
      {{"--time-from", "08:30:00", "--time-to", "10:00:00"}, {"236", "347"}},
      {{"--name", " склад \"1\", ЮГ "}, {"236"}},
      {{"--no-errors"}, {"125", "236", "458"}},
      {{"--high"}, {"458"}},
      {{"--low"}, {}},
      {{"--no-errors", "--low"}, {}},
  };
  for (const DumpCase& c : cases) {
    std::vector<std::string> args{"log", "dump", "--csv"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(path);
    auto dump = RunCli(args);
    ASSERT_EQ(dump.status, 0) << dump.err;
    std::vector<std::string> positions;
    for (size_t at = dump.out.find('\n') + 1; at < dump.out.size(); at = dump.out.find('\n', at) + 1)
      positions.push_back(dump.out.substr(at, dump.out.find(',', at) - at));
    EXPECT_EQ(positions, c.positions) << ::testing::PrintToString(c.options);
  }
}

TEST_F(LogCommandsTest, ReadableTable) {
  auto dump = RunCli({"log", "dump", path});
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_THAT(dump.out, HasSubstr("22.07.2005 09:00:00  Склад \"1\", юг"));
  EXPECT_THAT(dump.out, HasSubstr("5C0000000000AB10  23.750°C\n"));
  EXPECT_THAT(dump.out, HasSubstr("Sensor read error\n"));
}

TEST_F(LogCommandsTest, OnARussianDesktopTheTableTakesItsCommaAndTheCsvKeepsThePoint) {
  if (!std::setlocale(LC_ALL, "ru_RU.UTF-8")) GTEST_SKIP() << "the ru_RU.UTF-8 locale is not generated";
  std::setlocale(LC_ALL, "C");
  CliLocale() = "ru_RU.UTF-8";
  const auto table = RunCli({"log", "dump", path});
  const auto csv = RunCli({"log", "dump", "--csv", path});
  CliLocale() = "C.UTF-8";
  EXPECT_THAT(table.out, HasSubstr("5C0000000000AB10  23,750°C\n"));
  EXPECT_THAT(csv.out, HasSubstr(",23.7500\n"));
  EXPECT_THAT(csv.out, Not(HasSubstr(",23,")));
}

TEST_F(LogCommandsTest, BadInputIsRefusedClearly) {
  WriteFile(Path("other.txt"), "plain text that is not a log at all");
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"log", "info", Path("other.txt")}, 1, "Not log file"},
      {{"log", "dump", Path("missing.log")}, 1, "Cannot open log to read"},
      {{"log", "dump", "--sort", "colour", path}, 2, "--sort"},
      {{"log", "dump", "--from", "2005-02-30", path}, 2, "--from: not a date"},
      {{"log", "dump", "--time-to", "25:00", path}, 2, "--time-to: not a time"},
      {{"log", "dump", "--name", std::string(31, 'x'), path}, 2, "--name"},
      {{"log", "info"}, 2, "usage"},
      {{"log", "dump", path, "--to"}, 2, "--to needs a value"},
  };
  for (const auto& c : cases) {
    auto run = RunCli(c.args);
    EXPECT_EQ(run.status, c.status) << c.message;
    EXPECT_THAT(run.err, HasSubstr(c.message));
  }
}

}  // namespace
}  // namespace fw::test
