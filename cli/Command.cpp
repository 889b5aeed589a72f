#include "cli/Command.h"

#include <algorithm>
#include <iostream>

namespace fw::cli {

Args::Args(const std::vector<std::string>& words, const std::set<std::string>& flags) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word.size() > 2 && word.rfind("--", 0) == 0) {
      std::string name = word.substr(2);
      if (flags.count(name)) {
        flags_.insert(name);
      } else if (i + 1 < words.size()) {
        options_[name] = words[++i];
      } else if (error_.empty()) {
        error_ = word + " needs a value";
      }
    } else {
      positional_.push_back(word);
    }
  }
}

std::optional<std::string> Args::Option(const std::string& name) const {
  auto it = options_.find(name);
  if (it == options_.end()) return std::nullopt;
  return it->second;
}

std::string Args::Option(const std::string& name, const std::string& fallback) const {
  return Option(name).value_or(fallback);
}

std::map<std::string, CommandInfo>& Commands() {
  static std::map<std::string, CommandInfo> commands;
  return commands;
}

std::string UsageOf(const std::string& name, bool detailed) {
  std::string usage;
  std::vector<std::string> details;  // an option the commands of a group share is explained once
  for (const auto& [command, info] : Commands()) {
    if (command != name && command.rfind(name + " ", 0) != 0) continue;
    usage += (usage.empty() ? "usage: " : "       ") + std::string("frostwarden-cli ") + command + ' ' +
             info.usage + '\n';
    for (const std::string& paragraph : info.details)
      if (detailed && std::find(details.begin(), details.end(), paragraph) == details.end())
        details.push_back(paragraph);
  }
  if (!details.empty()) usage += '\n';
  for (const std::string& paragraph : details)
    usage += paragraph + '\n';
  return usage;
}

int Fail(const std::string& message, int status) {
  std::cerr << "frostwarden-cli: " << message << '\n';
  return status;
}

int FailUsage(const std::string& command) {
  std::cerr << UsageOf(command, false);
  return 2;
}

}  // namespace fw::cli
