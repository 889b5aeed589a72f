#pragma once
// Runs the built frostwarden-cli (FW_CLI), or a peer program it is held against, with arguments and collects
// its exit status and output.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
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

// In a forked child: becomes `program` (found on PATH) with `args`.
[[noreturn]] inline void Exec(const char* program, const std::vector<std::string>& args) {
  ::setenv("LC_ALL", CliLocale().c_str(), 1);
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execvp(program, argv.data());
  ::_exit(127);
}

// `inChild` runs in the child first, for what the program should run under.
inline CliResult RunProgram(const char* program, const std::vector<std::string>& args,
                            const std::function<void()>& inChild = {}) {
  char outName[] = "/tmp/fw-cli-out-XXXXXX", errName[] = "/tmp/fw-cli-err-XXXXXX";
  int out = ::mkstemp(outName), err = ::mkstemp(errName);
  CliResult result;
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    if (inChild) inChild();
    Exec(program, args);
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

inline CliResult RunCli(const std::vector<std::string>& args, const std::function<void()>& inChild = {}) {
  return RunProgram(FW_CLI, args, inChild);
}

// Whether `program` is on PATH, for a test that skips without its peer.
inline bool Installed(const std::string& program) {
  const char* path = ::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t start = 0, end; start <= dirs.size(); start = end + 1) {
    end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    if (::access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Starts `program` in the background, its output going to `outPath` (or nowhere); the caller waits for it.
inline pid_t Spawn(const char* program, const std::vector<std::string>& args,
                   const std::string& outPath = "/dev/null") {
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    Exec(program, args);
  }
  return child;
}

inline pid_t SpawnCli(const std::vector<std::string>& args, const std::string& outPath = "/dev/null") {
  return Spawn(FW_CLI, args, outPath);
}

// `monitor` on `folder` running in the background until stopped as its service would be, at the latest
// when the test ends; its output goes to `outPath`.
class RunningStation {
 public:
  explicit RunningStation(const std::filesystem::path& folder, const std::string& outPath = "/dev/null")
      : pid_(SpawnCli({"monitor", "--home", folder.string()}, outPath)), outPath_(outPath) {}
  ~RunningStation() { Stop(); }
  RunningStation(const RunningStation&) = delete;
  RunningStation& operator=(const RunningStation&) = delete;

  // The line the station printed for its first cycle, once it has; empty when none came within `limit`.
  std::string FirstCycle(std::chrono::seconds limit = std::chrono::seconds(60)) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
      std::ifstream out(outPath_);
      for (std::string line; std::getline(out, line) && out.good();)
        if (line.size() > 9 && line[2] == ':' && line[5] == ':' && line[8] == '\t') return line;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return {};
  }

  // SIGINT, then its exit status; -1 when it has not closed within `limit` (it is killed then).
  int Stop(std::chrono::seconds limit = std::chrono::seconds(60)) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGINT);
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_;
  std::string outPath_;
};

}  // namespace fw::test
