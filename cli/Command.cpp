#include "cli/Command.h"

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

int Fail(const std::string& message, int status) {
  std::cerr << "frostwarden-cli: " << message << '\n';
  return status;
}

}  // namespace fw::cli
