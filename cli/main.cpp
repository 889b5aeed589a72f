// frostwarden-cli: the station's companion for scripts, headless machines and tests.

#include <clocale>
#include <iostream>

#include "cli/Command.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");  // the C library formats machine-readable numbers; the station's own
                                    // texts take the user's separator through fw::DecimalSeparator
  auto& commands = fw::cli::Commands();
  std::vector<std::string> words(argv + 1, argv + argc);
  // Two-word commands ("log dump") are registered under both words.
  for (size_t take = std::min<size_t>(words.size(), 2); take > 0; --take) {
    std::string name;
    for (size_t i = 0; i < take; ++i)
      name += (i ? " " : "") + words[i];
    if (auto it = commands.find(name); it != commands.end())
      return it->second.run(std::vector<std::string>(words.begin() + static_cast<long>(take), words.end()));
  }
  std::cerr << "usage: frostwarden-cli COMMAND [OPTIONS]\n\ncommands:\n";
  for (const auto& [name, info] : commands)
    std::cerr << "  " << name << ' ' << info.usage << '\n';
  return words.empty() || words[0] == "--help" ? 0 : 2;
}
