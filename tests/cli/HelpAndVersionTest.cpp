// Every command of the built program answers --help and --version before it reads its other options.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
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

  // The overview lists "  COMMAND USAGE"; a second word in lower case belongs to the command ("log dump").
  std::istringstream lines(overview.err);
  int commands = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  ", 0) != 0) continue;
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    std::vector<std::string> command{first};
    if (!second.empty() && std::islower(static_cast<unsigned char>(second[0]))) command.push_back(second);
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
    ++commands;
  }
  EXPECT_GE(commands, 8);
}

}  // namespace
}  // namespace fw
