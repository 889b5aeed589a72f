// scan on a kernel 1-Wire master: this machine has none, so the port is not available, and the reason
// beside the status says what is missing: the master, or the privilege to reach the kernel's connector.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/cli/CliRun.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

using test::RunCli;
using ::testing::AnyOf;
using ::testing::HasSubstr;

TEST(KernelMasterCommands, AMissingMasterIsNamedBesideTheStatus) {
  test::ScratchFolder home;
  struct Case {
    const char* value;
    ::testing::Matcher<std::string> reason;
  };
  const Case cases[] = {
      {"w1", AnyOf(HasSubstr("COM1 (w1): the kernel has no 1-Wire master"),
                   HasSubstr("COM1 (w1): the w1 netlink connector needs CAP_NET_ADMIN"))},
      {"w1:7", AnyOf(HasSubstr("COM1 (w1:7): the kernel has no 1-Wire master"),
                     HasSubstr("COM1 (w1:7): the w1 netlink connector needs CAP_NET_ADMIN"))},
      {"w1:seven", HasSubstr("COM1 (w1:seven): 'w1:seven' names no kernel 1-Wire master: write w1 or w1:N")},
  };
  for (const Case& c : cases) {
    auto run = RunCli({"scan", "--port", c.value, "--home", home.path.string()});
    EXPECT_EQ(run.status, 1) << c.value;
    EXPECT_THAT(run.err, HasSubstr("COM1 (DS9097U): Port not available (-250)\n")) << c.value;
    EXPECT_THAT(run.err, c.reason) << c.value;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace fw
