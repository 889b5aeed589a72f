// scan on a kernel 1-Wire master: this machine has none, so the port is not available, and the reason
// beside the status says so, for any user: the kernel's w1 connector answers a request without privileges.

#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>

#include "tests/cli/CliRun.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

using test::RunCli;
using ::testing::HasSubstr;
using ::testing::Not;

bool HasKernelMaster() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/bus/w1/devices", ec))
    if (entry.path().filename().string().starts_with("w1_bus_master")) return true;
  return false;
}

TEST(KernelMasterCommands, AMissingMasterIsNamedBesideTheStatus) {
  test::ScratchFolder home;
  struct Case {
    const char* value;
    ::testing::Matcher<std::string> reason;
  };
  const Case cases[] = {
      {"w1", HasSubstr("COM1 (w1): the kernel has no 1-Wire master")},
      {"w1:7", HasSubstr("COM1 (w1:7): the kernel has no 1-Wire master")},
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

TEST(KernelMasterCommands, AnUnprivilegedUserIsToldOfTheMissingMasterNotOfACapability) {
  if (HasKernelMaster()) GTEST_SKIP() << "this machine has a kernel 1-Wire master";
  // Run as root, the test gives the program the user nobody, as setpriv would; any other user is
  // unprivileged already.
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() == 0 && !nobody) GTEST_SKIP() << "there is no user nobody to run as";
  const uid_t uid = nobody ? nobody->pw_uid : 0;
  const gid_t gid = nobody ? nobody->pw_gid : 0;
  test::ScratchFolder home;
  auto run = RunCli({"scan", "--port", "w1", "--home", home.path.string()}, [uid, gid] {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
      ::_exit(126);
  });
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_THAT(run.err, HasSubstr("COM1 (w1): the kernel has no 1-Wire master"));
  EXPECT_THAT(run.err, Not(HasSubstr("CAP_NET_ADMIN")));
}

}  // namespace
}  // namespace fw
