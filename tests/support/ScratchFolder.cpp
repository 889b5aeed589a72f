#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <system_error>

namespace fw::test {
namespace {

namespace fs = std::filesystem;

// "fw-Suite.Name-", safe as a file name: parameterised tests have '/' in their names.
std::string Prefix() {
  std::string name = "fw-";
  if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
    name += std::string(test->test_suite_name()) + "." + test->name() + "-";
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
  constexpr size_t kLongest = 120;  // far below NAME_MAX with the six random letters
  if (name.size() > kLongest) name.resize(kLongest);
  return name;
}

fs::path MakeFolder() {
  std::string pattern = (fs::temp_directory_path() / (Prefix() + "XXXXXX")).string();
  if (!::mkdtemp(pattern.data()))
    throw fs::filesystem_error("cannot make a scratch folder", pattern,
                               std::error_code(errno, std::generic_category()));
  return pattern;
}

}  // namespace

ScratchFolder::ScratchFolder() : path(MakeFolder()) {}

ScratchFolder::~ScratchFolder() {
  std::error_code error;
  fs::remove_all(path, error);
}

std::string ScratchFolder::File(std::string_view name) const {
  return (path / name).string();
}

std::string ScratchFolder::Write(std::string_view name, std::string_view bytes) const {
  fs::path file = path / name;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file.string();
}

}  // namespace fw::test
