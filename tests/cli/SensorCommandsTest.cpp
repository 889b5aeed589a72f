// search and sensors through the built program, on a copy of the demo network in a station folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "base/FileIo.h"
#include "station/EventUnit.h"
#include "station/StationLock.h"
#include "tests/cli/CliRun.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

using test::RunCli;
using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

class SensorCommandsTest : public ::testing::Test {
 protected:
  SensorCommandsTest() {
    const auto demo = ReadFileBytes(FW_SOURCE_DIR "/resources/demo/simnet.ini");
    network = "simulator:" + scratch.Write("simnet.ini", demo.value_or(""));
  }

  test::CliResult Cli(std::vector<std::string> args, bool withPort = true) const {
    args.insert(args.end(), {"--home", home});
    if (withPort) args.insert(args.end(), {"--port", network});
    return RunCli(args);
  }
  // The station after a search of the demo network.
  void Searched() const {
    const auto search = Cli({"search"});
    ASSERT_EQ(search.status, 0) << search.err;
  }
  std::string Listing() const {
    const auto list = Cli({"sensors"});
    EXPECT_EQ(list.status, 0) << list.err;
    return list.out;
  }
  std::vector<std::string> JournalEvents() const {
    EventLog journal;
    journal.LoadFromFile(home + "/Data/event.dat");
    std::vector<std::string> events;
    for (size_t i = 0; i < journal.Count(); ++i)
      events.push_back(journal.Items(i)->Event + ">" + journal.Items(i)->Extra);
    return events;
  }

  test::ScratchFolder scratch;
  std::string network;
  const std::string home = (scratch.path / "station").string();
};

TEST_F(SensorCommandsTest, SearchOnAnEmptyStationAddsTheConnectedDevicesOnce) {
  const auto search = Cli({"search"});
  ASSERT_EQ(search.status, 0) << search.err;
  EXPECT_THAT(search.out, HasSubstr("found 6 thermometers and 2 switches"));
  EXPECT_THAT(search.out, HasSubstr("added 6 thermometers and 2 switches"));
  EXPECT_THAT(search.out, HasSubstr("added  \"DS1820_0\""));
  EXPECT_THAT(JournalEvents(), ::testing::ElementsAre("Добавлено датчиков>6", "Добавлено эл.ключей>2"));
  for (const char* list : {"temp_lst.dat", "Sw_lst.dat", "Port_lst.dat"})
    EXPECT_TRUE(fs::exists(fs::path(home) / "Data" / list)) << list;

  const auto again = Cli({"search"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_THAT(again.out, HasSubstr("added 0 thermometers and 0 switches"));
}

TEST_F(SensorCommandsTest, SearchFailsWhenTheNetworkCannotBeReached) {
  const auto search = RunCli({"search", "--home", home, "--port", "simulator:/nonexistent/net.ini"});
  EXPECT_EQ(search.status, 1);
  EXPECT_THAT(search.err, HasSubstr("frostwarden-cli: "));
}

TEST_F(SensorCommandsTest, RenameLimitsAndDeleteChangeWhatTheStationKnows) {
  Searched();
  ASSERT_EQ(Cli({"sensors", "rename", "DS1820_0", "Cellar"}, false).status, 0);
  const auto limits = Cli({"sensors", "limits", "cellar", "10", "3"});
  ASSERT_EQ(limits.status, 0) << limits.err;
  EXPECT_THAT(Listing(), HasSubstr("\"Cellar\"  EE000802B4F31010  10  on  options alarm,log,sound"));
  EXPECT_THAT(Listing(), HasSubstr("limits 10°C 3°C"));
  // Written into the device: the next run on the network reads it back.
  const auto read = RunCli({"read", "--home", home, "--port", network});
  EXPECT_THAT(read.out,
              ::testing::ContainsRegex("EE000802B4F31010  10  12[.,]38°C  above high limit 10[.,]00°C"));

  const auto fahrenheit = Cli({"sensors", "limits", "Cellar", "86", "32", "--unit", "F"});
  ASSERT_EQ(fahrenheit.status, 0) << fahrenheit.err;
  EXPECT_THAT(Listing(), HasSubstr("limits 30°C 0°C"));

  ASSERT_EQ(Cli({"sensors", "delete", "Cellar"}).status, 0);
  EXPECT_THAT(Listing(), Not(HasSubstr("Cellar")));
  const auto events = JournalEvents();
  EXPECT_EQ(events[0], "Удален датчик>Cellar");
  EXPECT_EQ(events[1], "Изменены параметры датчика>Cellar");
  EXPECT_EQ(events.back(), "Добавлено эл.ключей>2");
}

TEST_F(SensorCommandsTest, DeletingOutputsRepairsTheLinksOnTheStationsOwnNetwork) {
  ASSERT_EQ(RunCli({"demo", home}).status, 0);
  const auto before = Cli({"sensors"}, false);
  ASSERT_EQ(before.status, 0) << before.err;
  EXPECT_THAT(before.out, HasSubstr("high output switch \"Alarm lamp\""));
  EXPECT_THAT(before.out, HasSubstr("low output port \"Relay board\" bit 0"));
  EXPECT_THAT(before.out, HasSubstr("\"Alarm lamp\"  EB00000004B7A205  05  high owner \"Server room\""));
  ASSERT_EQ(Cli({"sensors", "delete", "alarm lamp"}, false).status, 0);
  ASSERT_EQ(Cli({"sensors", "delete", "Relay board"}, false).status, 0);
  const auto after = Cli({"sensors"}, false);
  EXPECT_THAT(after.out, Not(HasSubstr("output switch")));
  EXPECT_THAT(after.out, Not(HasSubstr("output port")));
  EXPECT_THAT(JournalEvents(),
              ::testing::ElementsAre("Удален порт>Relay board", "Удален эл.ключ>Alarm lamp"));
}

TEST_F(SensorCommandsTest, OptionsChangeTheRecordAndLeaveTheDeviceAlone) {
  Searched();
  const auto options = Cli(
      {"sensors", "options", "DS1820_1", "--alarm", "off", "--sound", "off", "--correction", "-0.5"}, false);
  ASSERT_EQ(options.status, 0) << options.err;
  EXPECT_THAT(Listing(),
              HasSubstr("\"DS1820_1\"  70000802B4E6A110  10  on  options log  correction -0.50°C"));
}

struct BadInput {
  std::vector<std::string> args;
  std::string message;
};

TEST_F(SensorCommandsTest, BadInputIsRefusedWithExitStatus2AndChangesNothing) {
  Searched();
  const auto before = ReadFileBytes(home + "/Data/temp_lst.dat");
  const BadInput cases[] = {
      {{"sensors", "rename", "DS1820_0", " ds1820_1 "}, "Датчик с именем \"ds1820_1\" уже существует"},
      {{"sensors", "rename", "Nobody", "X"}, "no sensor, switch or port is named \"Nobody\""},
      {{"sensors", "rename", "DS1820_0", "  "}, "a name cannot be blank"},
      {{"sensors", "rename", "LPT1", "Printer"}, "LPT1 to LPT3 keep their names"},
      {{"sensors", "rename", "DS1820_0"}, "needs the old and the new name"},
      {{"sensors", "limits", "DS1820_0", "126", "0"},
       "Макс. t 126t (°C) вне пределов (-55t (°C) .. 125t (°C))"},
      {{"sensors", "limits", "DS1820_0", "300", "0", "--unit", "F"}, "(-67t (°F) .. 257t (°F))"},
      {{"sensors", "limits", "DS1820_0", "20", "1.5"}, "whole degrees"},
      {{"sensors", "limits", "DS1820_0", "20", "10", "--unit", "X"}, "--unit takes C, F or K"},
      {{"sensors", "limits", "Switch_0", "20", "10"}, "no thermometer is named \"Switch_0\""},
      {{"sensors", "options", "DS1820_0", "--alarm", "maybe"}, "--alarm takes on or off"},
      {{"sensors", "options", "DS1820_0", "--correction", "two"}, "--correction takes a number"},
      {{"sensors", "options", "DS1820_0"}, "name at least one of"},
      {{"sensors", "delete", "LPT2"}, "cannot be deleted"},
      {{"sensors", "frobnicate"}, "unknown sensors command 'frobnicate'"},
      {{"search", "now"}, "search takes no words"},
  };
  for (const BadInput& c : cases) {
    const auto result = Cli(c.args, false);
    EXPECT_EQ(result.status, 2) << c.args[1];
    EXPECT_THAT(result.err, HasSubstr(c.message)) << c.args[1];
  }
  EXPECT_EQ(ReadFileBytes(home + "/Data/temp_lst.dat"), before);
}

TEST_F(SensorCommandsTest, NothingChangesWhileAStationRunsOnTheFolder) {
  Searched();
  const auto before = ReadFileBytes(home + "/Data/temp_lst.dat");
  StationLock running(home);
  ASSERT_EQ(running.Taken(), StationLock::State::Held);
  const auto rename = Cli({"sensors", "rename", "DS1820_0", "Hall"}, false);
  EXPECT_EQ(rename.status, 1);
  EXPECT_THAT(rename.err, HasSubstr("a station is running on " + home));
  EXPECT_EQ(Cli({"search"}).status, 1);
  EXPECT_EQ(ReadFileBytes(home + "/Data/temp_lst.dat"), before);
}

}  // namespace
}  // namespace fw
