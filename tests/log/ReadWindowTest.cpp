// Reads through a window give what reads of their own give, in any order of visiting, including reads cut
// off by the end of the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "log/ReadWindow.h"
#include "tests/support/ScratchFolder.h"

namespace fw {
namespace {

TEST(ReadWindow, ReadsAsDirectReadsInEveryOrder) {
  test::ScratchFolder folder;
  std::string bytes(1000, '\0');
  std::iota(bytes.begin(), bytes.end(), '\0');
  const FileHandle file(folder.Write("bytes", bytes), FileHandle::Access::Read);

  // Two reads an item, as for a record's correction and its words: 8 bytes, then 8 bytes 5 further on,
  // every 9 bytes; the last items run past the end of the file.
  std::vector<int64_t> items;
  for (int64_t p = 0; p < static_cast<int64_t>(bytes.size()); p += 9)
    items.push_back(p);
  std::vector<int64_t> backwards(items.rbegin(), items.rend());
  std::vector<int64_t> shuffled = items;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));

  for (const auto& order : {items, backwards, shuffled}) {
    ReadWindow window(file, 64);  // a small block: many items need a new one, some straddle two
    for (const int64_t item : order)
      for (const int64_t p : {item, item + 5}) {
        std::string expected(8, '#'), got(8, '#');
        const size_t direct = file.ReadAt(p, expected.data(), 8);
        ASSERT_EQ(window.ReadAt(p, got.data(), 8), direct) << "at " << p;
        ASSERT_EQ(got, expected) << "at " << p;
      }
  }
  // A read larger than the block.
  ReadWindow window(file, 8);
  std::string expected(40, '#'), got(40, '#');
  file.ReadAt(3, expected.data(), 40);
  EXPECT_EQ(window.ReadAt(3, got.data(), 40), 40u);
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace fw
