#include "tests/peers/PeerRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <thread>

#include "tests/support/FreeTcpPort.h"

extern char** environ;

namespace fw::test {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

bool Installed(const std::string& program) {
  std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  for (std::string dir; std::getline(path, dir, ':');)
    if (::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

std::string OwfsDevice(const std::string& rom) {
  return "/" + rom.substr(0, 2) + "." + rom.substr(2, 12);
}

pid_t Spawn(const std::vector<std::string>& args, const std::string& output,
            const std::vector<std::string>& environment) {
  std::vector<std::string> env = environment;
  for (char** e = environ; *e; ++e) {
    const std::string_view var(*e);
    const bool replaced = std::any_of(environment.begin(), environment.end(), [&](const std::string& own) {
      return var.substr(0, var.find('=') + 1) == std::string_view(own).substr(0, own.find('=') + 1);
    });
    if (!replaced) env.emplace_back(var);
  }
  std::vector<char*> argv, envp;
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  for (std::string& var : env)
    envp.push_back(var.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  const std::string errors = output + ".err";
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

Ran RunPeer(const std::vector<std::string>& args, const std::string& output,
            const std::vector<std::string>& environment) {
  Ran ran;
  pid_t pid = Spawn(args, output, environment);
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) ran.status = WEXITSTATUS(status);
  ran.out = Slurp(output);
  return ran;
}

Owserver::Owserver(const std::vector<std::string>& adapterOptions, const std::string& folder,
                   const std::vector<std::string>& environment)
    : folder_(folder) {
  for (int start = 0; start < 3 && listing_.status != 0; ++start) {
    Stop();
    port_ = std::to_string(FreeTcpPort());
    // An empty configuration of its own: owserver restarts when its file changes, and /dev/null changes
    // whenever any program writes to it.
    std::ofstream(folder_ + "/owfs.conf").flush();
    std::vector<std::string> args = {"owserver", "-c", folder_ + "/owfs.conf"};
    args.insert(args.end(), adapterOptions.begin(), adapterOptions.end());
    args.insert(args.end(), {"-p", port_, "--foreground"});
    pid_ = Spawn(args, folder_ + "/owserver.txt", environment);
    if (pid_ <= 0) return;
    for (int attempt = 0; attempt < 30 && listing_.status != 0; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      listing_ = RunPeer({"owdir", "-s", port_, "/"}, folder_ + "/owdir.txt");
    }
  }
}

std::optional<std::string> Owserver::Read(const std::string& path) const {
  Ran read = RunPeer({"owread", "-s", port_, path}, folder_ + "/owread.txt");
  if (read.status != 0) return std::nullopt;
  return read.out;
}

bool Owserver::Write(const std::string& path, const std::string& value) const {
  return RunPeer({"owwrite", "-s", port_, path, value}, folder_ + "/owwrite.txt").status == 0;
}

std::string Owserver::Stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    // It closes its adapter on the signal; one that does not stop within seconds is killed.
    for (int wait = 0; wait < 50 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (::kill(pid_, SIGKILL) == 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  return Slurp(folder_ + "/owserver.txt.err");
}

}  // namespace fw::test
