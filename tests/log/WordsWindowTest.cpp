// Data words read through a window give what a read of their own gives, in any order of visiting,
// including words cut off by the end of the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "log/LogFormat.h"
#include "log/LogItems.h"
#include "log/WordsWindow.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

TEST(WordsWindow, ReadsAsDirectReadsInEveryOrder) {
  test::ScratchFolder folder;
  std::string bytes(kLogHeaderSize + 1000, '\0');
  std::iota(bytes.begin(), bytes.end(), '\0');
  const FileHandle file(folder.Write("words", bytes), FileHandle::Access::Read);

  // Items of 4 words every 9 bytes, the last of them running past the end of the file.
  std::vector<int64_t> positions;
  for (int64_t p = kLogHeaderSize; p < static_cast<int64_t>(bytes.size()); p += 9)
    positions.push_back(p);
  std::vector<int64_t> backwards(positions.rbegin(), positions.rend());
  std::vector<int64_t> shuffled = positions;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));

  for (const auto& order : {positions, backwards, shuffled}) {
    WordsWindow window(file, 64);  // a small block: most items need a new one, some straddle two
    for (const int64_t p : order) {
      std::vector<int16_t> expected(4, 0x7777), got(4, 0x7777);
      ReadItemData(file, p, expected);
      window.Read(p, got);
      ASSERT_EQ(got, expected) << "at " << p;
    }
  }
  // Words larger than the block, and a position inside the header, which holds no words.
  WordsWindow window(file, 8);
  std::vector<int16_t> expected(40, 1), got(40, 1);
  ReadItemData(file, kLogHeaderSize + 3, expected);
  window.Read(kLogHeaderSize + 3, got);
  EXPECT_EQ(got, expected);
  std::vector<int16_t> header(2, 5);
  window.Read(4, header);
  EXPECT_EQ(header, std::vector<int16_t>(2, 5));
}

}  // namespace
}  // namespace fw
