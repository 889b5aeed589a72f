#pragma once
// A folder of one test's own, removed with everything in it when the test is done.

#include <filesystem>
#include <string>
#include <string_view>

namespace fw::test {

class ScratchFolder {
 public:
  // Made by mkdtemp (mode 0700, a name nobody else holds) and named after the running test; throws when it
  // cannot be made, which fails the test.
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The path of a name inside the folder.
  std::string File(std::string_view name) const;
  // Writes the bytes to a file inside, making the folders on its way; its path.
  std::string Write(std::string_view name, std::string_view bytes) const;

  const std::filesystem::path path;
};

}  // namespace fw::test
