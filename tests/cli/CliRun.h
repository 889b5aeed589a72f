#pragma once
// Runs the built frostwarden-cli (FW_CLI) with arguments and collects its exit status and output.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fw::test {

struct CliResult {
  int status = -1;
  std::string out, err;
};

inline std::string SlurpAndRemove(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  std::remove(path.c_str());
  return text;
}

// The locale the tool runs in: a desktop's own (a decimal comma in "ru_RU.UTF-8") only where a test asks.
inline std::string& CliLocale() {
  static std::string locale = "C.UTF-8";
  return locale;
}

// In a forked child: becomes frostwarden-cli with `args`.
[[noreturn]] inline void ExecCli(const std::vector<std::string>& args) {
  ::setenv("LC_ALL", CliLocale().c_str(), 1);
  std::vector<char*> argv{const_cast<char*>(FW_CLI)};
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(FW_CLI, argv.data());
  ::_exit(127);
}

// `inChild` runs in the child first, for what the program should run under.
inline CliResult RunCli(const std::vector<std::string>& args, const std::function<void()>& inChild = {}) {
  char outName[] = "/tmp/fw-cli-out-XXXXXX", errName[] = "/tmp/fw-cli-err-XXXXXX";
  int out = ::mkstemp(outName), err = ::mkstemp(errName);
  CliResult result;
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    if (inChild) inChild();
    ExecCli(args);
  }
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
    result.status = WEXITSTATUS(status);
  ::close(out);
  ::close(err);
  result.out = SlurpAndRemove(outName);
  result.err = SlurpAndRemove(errName);
  return result;
}

// Starts the built frostwarden-cli in the background, its output going to `outPath` (or nowhere); the
// caller waits for it.
inline pid_t SpawnCli(const std::vector<std::string>& args, const std::string& outPath = "/dev/null") {
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    ExecCli(args);
  }
  return child;
}

}  // namespace fw::test
