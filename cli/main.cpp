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
  if (!words.empty() && words[0] == "--version") {
    std::cout << "frostwarden-cli " << FW_VERSION << '\n';
    return 0;
  }
  // Two-word commands ("log dump") are registered under both words.
  for (size_t take = std::min<size_t>(words.size(), 2); take > 0; --take) {
    std::string name;
    for (size_t i = 0; i < take; ++i)
      name += (i ? " " : "") + words[i];
    auto it = commands.find(name);
    if (it == commands.end()) continue;
    // Asked anywhere after the command, these answer before the command reads its options.
    if (asked(take, "--help")) {
      std::cout << "usage: frostwarden-cli " << name << ' ' << it->second.usage << '\n';
      return 0;
    }
    if (asked(take, "--version")) {
      std::cout << "frostwarden-cli " << FW_VERSION << '\n';
      return 0;
    }
    return it->second.run(std::vector<std::string>(words.begin() + static_cast<long>(take), words.end()));
  }
  // Asked for, the overview is the answer; otherwise it explains a mistake.
  const bool wanted = words.empty() || words[0] == "--help";
  std::ostream& out = wanted ? std::cout : std::cerr;
  out << "usage: frostwarden-cli COMMAND [OPTIONS]\n\ncommands:\n";
  for (const auto& [name, info] : commands)
    out << "  " << name << ' ' << info.usage << '\n';
  return wanted ? 0 : 2;
}
