#pragma once
// Commands of frostwarden-cli. Each command file registers its commands with a static CommandRegistration.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fw::cli {

// Parsed arguments: "--name value" options, "--flag" flags (those named in `flags`), and the rest in order.
class Args {
 public:
  Args(const std::vector<std::string>& words, const std::set<std::string>& flags);

  bool Has(const std::string& name) const { return options_.count(name) || flags_.count(name); }
  std::optional<std::string> Option(const std::string& name) const;
  std::string Option(const std::string& name, const std::string& fallback) const;
  const std::vector<std::string>& Positional() const { return positional_; }
  // The first problem met while parsing ("--port needs a value"), empty when none.
  const std::string& Error() const { return error_; }

 private:
  std::map<std::string, std::string> options_;
  std::set<std::string> flags_;
  std::vector<std::string> positional_;
  std::string error_;
};

// Runs with the words after the command name; returns the exit status.
using CommandRunner = std::function<int(const std::vector<std::string>& words)>;

struct CommandInfo {
  std::string usage;
  CommandRunner run;
  // What --help says beyond the usage line: a paragraph for each option whose name does not tell it all.
  std::vector<std::string> details;
};

std::map<std::string, CommandInfo>& Commands();

struct CommandRegistration {
  CommandRegistration(const std::string& name, const std::string& usage, CommandRunner run,
                      std::vector<std::string> details = {}) {
    Commands()[name] = CommandInfo{usage, std::move(run), std::move(details)};
  }
};

// The usage lines of command `name` and of the commands under it ("log" holds "log info", "log dump"...),
// with their details when `detailed`; empty when nothing has that name.
std::string UsageOf(const std::string& name, bool detailed);

// Prints "frostwarden-cli: message" to standard error and returns `status`.
int Fail(const std::string& message, int status = 1);
// A command line that does not fit `command`: its usage to standard error, status 2.
int FailUsage(const std::string& command);

}  // namespace fw::cli
