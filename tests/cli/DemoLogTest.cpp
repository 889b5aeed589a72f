// frostwarden-cli demo --log-records: a large log of the demo station, read back through the log reader.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "base/DateTime.h"
#include "log/DSLog.h"
#include "log/LogSort.h"
#include "station/StationFolder.h"
#include "tests/cli/CliRun.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

namespace fs = std::filesystem;
using test::RunCli;
using ::testing::AllOf;
using ::testing::Each;
using ::testing::Ge;
using ::testing::HasSubstr;
using ::testing::Le;
using ::testing::Not;

// What one sensor's records say.
struct Character {
  int records = 0;
  std::map<int, int> statuses;  // status word: records
  double lowest = 1e9, highest = -1e9;
  std::vector<double> times;
};

class DemoLogTest : public ::testing::Test {
 protected:
  // Runs the demo command for a log of `records`; the log file it names ends up in `logFile`.
  test::CliResult Demo(const std::string& records) {
    test::CliResult result = RunCli({"demo", "--log-records", records, home.string()});
    const size_t colon = result.out.find(": " + records + " records\n");
    if (result.status == 0 && colon != std::string::npos) {
      const size_t start = result.out.rfind('\n', colon);
      logFile = result.out.substr(start == std::string::npos ? 0 : start + 1, colon - start - 1);
    }
    return result;
  }
  // The log read back in time order, per sensor.
  std::map<std::string, Character> ReadBack(int expectedRecords) {
    TDSLog log;
    log.OnFilenameQuery = [this](TObject*, TLogType, std::string& name) { name = logFile.string(); };
    log.SetOpenMode(logRead);
    log.SetOpen(true);
    EXPECT_TRUE(log.GetOpen()) << log.ErrorText();
    EXPECT_EQ(log.RecordCount(), expectedRecords);
    EXPECT_EQ(log.Count(), expectedRecords);
    log.Sort(kSortDateTime, true);
    std::map<std::string, Character> sensors;
    for (int i = 0; i < log.Count(); ++i) {
      const TLogItem item = *log.Items(i);
      Character& sensor = sensors[item.Sensor->Name];
      ++sensor.records;
      ++sensor.statuses[item.Data[kDataStatus]];
      if (item.Data[kDataStatus] > 0) {
        sensor.lowest = std::min(sensor.lowest, item.Celsius);
        sensor.highest = std::max(sensor.highest, item.Celsius);
      }
      sensor.times.push_back(item.DateTime);
    }
    created = log.CreateTime();
    closed = log.CloseTime();
    return sensors;
  }
  test::ScratchFolder scratch;
  const fs::path home = scratch.path / "station";
  fs::path logFile;
  double created = 0, closed = 0;
};

TEST_F(DemoLogTest, EverySensorKeepsItsCharacterUpToNow) {
  const TDateTime before = Now();
  const auto demo = Demo("7000");
  ASSERT_EQ(demo.status, 0) << demo.err;
  const TDateTime after = Now();
  // The log the demo station's settings name: a log per day, of the day it was written.
  EXPECT_EQ(logFile.parent_path(), home / "LOG");
  EXPECT_TRUE(logFile.filename() == DefaultLogFileName(ltEveryDay, before) ||
              logFile.filename() == DefaultLogFileName(ltEveryDay, after))
      << logFile;

  std::map<std::string, Character> sensors = ReadBack(7000);
  ASSERT_EQ(sensors.size(), 7u);
  for (const auto& [name, sensor] : sensors)
    EXPECT_EQ(sensor.records, 1000) << name;
  auto only = [](int status, int count) { return std::map<int, int>{{status, count}}; };
  EXPECT_EQ(sensors["Office"].statuses, only(1, 1000));
  EXPECT_THAT((std::vector{sensors["Office"].lowest, sensors["Office"].highest}),
              Each(AllOf(Ge(15), Le(30))));
  EXPECT_EQ(sensors["Cellar"].statuses, only(1, 1000));
  EXPECT_EQ(sensors["Server room"].statuses, only(1, 1000));
  EXPECT_GE(sensors["Server room"].lowest, 30);  // above its high limit
  EXPECT_EQ(sensors["Freezer"].statuses, only(1, 1000));
  EXPECT_LE(sensors["Freezer"].highest, -18);                         // below its low limit
  EXPECT_EQ(sensors["Boiler"].statuses, only(kErrSensorRead, 1000));  // stuck at the power-on 85 °C
  EXPECT_EQ(sensors["Garage"].statuses, only(kErrSensorOff, 1000));   // unplugged and switched off
  // The flaky contact: about every second scratchpad fails its CRC.
  const std::map<int, int>& attic = sensors["Attic"].statuses;
  ASSERT_EQ(attic.size(), 2u);
  EXPECT_THAT(attic.at(kErrSensorNotFound), AllOf(Ge(350), Le(650)));
  EXPECT_EQ(attic.at(kErrSensorNotFound) + attic.at(1), 1000);

  // A cycle every interval (2 s) and conversion (0.75 s), the last one now.
  const std::vector<double>& times = sensors["Office"].times;
  const double second = 1.0 / 86400;
  for (size_t i = 1; i < times.size(); ++i)
    ASSERT_NEAR((times[i] - times[i - 1]) / second, 2.75, 0.001) << i;
  EXPECT_THAT(times.back(), AllOf(Ge(before), Le(after)));
  EXPECT_DOUBLE_EQ(closed, times.back());
  EXPECT_DOUBLE_EQ(created, times.front());
}

TEST_F(DemoLogTest, AnExistingDemoStationGetsItsLogOnce) {
  ASSERT_EQ(RunCli({"demo", home.string()}).status, 0);
  EXPECT_FALSE(fs::exists(home / "LOG"));
  const auto first = Demo("10");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_THAT(first.out, Not(HasSubstr("demo station in")));
  ReadBack(10);
  const auto size = fs::file_size(logFile);

  const auto again = RunCli({"demo", "--log-records", "20", home.string()});
  EXPECT_EQ(again.status, 1);
  EXPECT_THAT(again.err, HasSubstr("already exists"));
  EXPECT_EQ(fs::file_size(logFile), size);
  EXPECT_THAT(RunCli({"demo", home.string()}).err, HasSubstr("already holds a station"));
}

TEST_F(DemoLogTest, BadRequestsWriteNothing) {
  for (const char* count : {"0", "-3", "many", "2147483648"}) {
    const auto run = RunCli({"demo", "--log-records", count, home.string()});
    EXPECT_EQ(run.status, 2) << count;
    EXPECT_THAT(run.err, HasSubstr("--log-records")) << count;
  }
  EXPECT_FALSE(fs::exists(home));

  // A station that is not on the demo network has no sensor characters to log.
  ASSERT_EQ(RunCli({"demo", home.string()}).status, 0);
  fs::remove(home / "Data" / "simnet.ini");
  const auto plain = RunCli({"demo", "--log-records", "10", home.string()});
  EXPECT_EQ(plain.status, 1);
  EXPECT_THAT(plain.err, HasSubstr("not a demo station"));
  EXPECT_FALSE(fs::exists(home / "LOG"));
}

}  // namespace
}  // namespace fw
