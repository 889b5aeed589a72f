// frostwarden-cli: the station's companion for scripts, headless machines and tests.

#include <algorithm>
#include <clocale>
#include <iostream>

#include "cli/Command.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");  // the C library formats machine-readable numbers; the station's own
                                    // texts take the user's separator through fw::DecimalSeparator
  auto& commands = fw::cli::Commands();
  std::vector<std::string> words(argv + 1, argv + argc);
  const auto asked = [&](size_t from, const char* option) {
    return std::find(words.begin() + static_cast<long>(from), words.end(), option) != words.end();
  };
  const auto version = [] {
    std::cout << "frostwarden-cli " << FW_VERSION << '\n';
    return 0;
  };
  if (!words.empty() && words[0] == "--version") return version();
  // Two-word commands ("log dump") are registered under both words; the first word alone names their group.
  for (size_t take = std::min<size_t>(words.size(), 2); take > 0; --take) {
    std::string name;
    for (size_t i = 0; i < take; ++i)
      name += (i ? " " : "") + words[i];
    const std::string usage = fw::cli::UsageOf(name, true);
    if (usage.empty()) continue;
    // Asked anywhere after the command, these answer before the command reads its options.
    if (asked(take, "--help")) {
      std::cout << usage;
      return 0;
    }
    if (asked(take, "--version")) return version();
    auto it = commands.find(name);
    if (it != commands.end())
      return it->second.run(std::vector<std::string>(words.begin() + static_cast<long>(take), words.end()));
    if (take == 1) return fw::cli::FailUsage(name);  // a group without one of its commands
  }
  // Asked for, the overview is the answer; otherwise it explains a mistake.
  const bool wanted = words.empty() || words[0] == "--help";
  std::ostream& out = wanted ? std::cout : std::cerr;
  out << "usage: frostwarden-cli COMMAND [OPTIONS]\n\ncommands:\n";
  for (const auto& [name, info] : commands)
    out << "  " << name << ' ' << info.usage << '\n';
  out << "\n'frostwarden-cli COMMAND --help' tells more of one command or group (log, archive, sensors).\n";
  return wanted ? 0 : 2;
}
