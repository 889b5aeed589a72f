// The scratch folder every layer's tests share.

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fw {
namespace {

namespace fs = std::filesystem;

TEST(ScratchFolder, IsPrivateFreshAndGoneAfterwards) {
  fs::path kept;
  {
    test::ScratchFolder one, two;
    kept = one.path;
    EXPECT_NE(one.path, two.path);
    EXPECT_TRUE(fs::is_directory(one.path));
    EXPECT_TRUE(fs::is_empty(one.path));
    EXPECT_EQ(fs::status(one.path).permissions(), fs::perms::owner_all);
    EXPECT_NE(one.path.filename().string().find("ScratchFolder.IsPrivateFreshAndGoneAfterwards"),
              std::string::npos);

    std::string file = one.Write("deep/er/file.bin", std::string("a\0b", 3));
    EXPECT_EQ(file, one.File("deep/er/file.bin"));
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("a\0b", 3));
    one.Write("deep/er/file.bin", "x");  // replaced, not appended
    EXPECT_EQ(fs::file_size(file), 1u);
  }
  EXPECT_FALSE(fs::exists(kept));
}

}  // namespace
}  // namespace fw
