// Every command of the built program answers --help and --version before it reads its other options, and
// its manual page describes it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/CliRun.h"

namespace fw {
namespace {

using test::RunCli;
using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(HelpAndVersion, EveryCommandAnswersBoth) {
  const auto overview = RunCli({"--help"});
  ASSERT_EQ(overview.status, 0);
  const auto version = RunCli({"--version"});
  ASSERT_EQ(version.status, 0);
  EXPECT_THAT(version.out, StartsWith("frostwarden-cli "));

  const auto mistaken = RunCli({"no-such-command"});
  EXPECT_EQ(mistaken.status, 2);
  EXPECT_THAT(mistaken.err, HasSubstr("usage: frostwarden-cli COMMAND"));
  std::ifstream manPage(std::filesystem::path(FW_SOURCE_DIR) / "resources" / "man" / "frostwarden-cli.1");
  const std::string manual{std::istreambuf_iterator<char>(manPage), {}};
  ASSERT_FALSE(manual.empty());

  // The overview lists "  COMMAND USAGE"; a second word in lower case belongs to the command ("log dump").
  std::istringstream lines(overview.out);
  int commands = 0;
  std::set<std::string> groups;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  ", 0) != 0) continue;
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    std::vector<std::string> command{first};
    if (!second.empty() && std::islower(static_cast<unsigned char>(second[0]))) {
      command.push_back(second);
      groups.insert(first);
    }
    for (const char* option : {"--help", "--version"}) {
      std::vector<std::string> args = command;
      args.push_back(option);
      args.push_back("--port");  // an option without its value must not stop either answer
      const auto answer = RunCli(args);
      EXPECT_EQ(answer.status, 0) << line << ' ' << option << ": " << answer.err;
      EXPECT_THAT(answer.out, std::string(option) == "--help" ? HasSubstr("usage: frostwarden-cli " + first)
                                                              : HasSubstr(version.out))
          << line;
    }
    std::string name = first + (command.size() > 1 ? " " + second : "");
    EXPECT_THAT(manual, HasSubstr("\\fB" + name + "\\fR")) << "the manual page lacks " << name;
    ++commands;
  }
  EXPECT_GE(commands, 8);

  // A group answers with the usage of each of its commands; named alone, it explains the mistake.
  EXPECT_EQ(groups, (std::set<std::string>{"archive", "log", "sensors"}));
  for (const std::string& group : groups) {
    for (const char* option : {"--help", "--version"}) {
      const auto answer = RunCli({group, option});
      EXPECT_EQ(answer.status, 0) << group << ' ' << option << ": " << answer.err;
      EXPECT_TRUE(answer.err.empty()) << group << ' ' << option;
      EXPECT_THAT(answer.out, std::string(option) == "--help"
                                  ? HasSubstr("usage: frostwarden-cli " + group + " ")
                                  : HasSubstr(version.out));
    }
    const auto unknown = RunCli({group, "no-such-command"});
    EXPECT_EQ(unknown.status, 2) << group;
    EXPECT_FALSE(unknown.err.empty()) << group;
  }
  const auto logHelp = RunCli({"log", "--help"});
  for (const char* command : {"log info", "log dump", "log export"})
    EXPECT_THAT(logHelp.out, HasSubstr("frostwarden-cli " + std::string(command) + " ")) << command;
  const auto logAlone = RunCli({"log"});
  EXPECT_EQ(logAlone.status, 2);
  EXPECT_TRUE(logAlone.out.empty());
  EXPECT_THAT(logAlone.err, HasSubstr("usage: frostwarden-cli log dump"));
}

}  // namespace
}  // namespace fw
