#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <vector>

#include "log/TempFile.h"

namespace fw {
namespace {

TEST(TempFile, NamesInAPrivateFolder) {
  TTempFile temp;
  const std::string folder = TTempFile::PrivateFolder();
  ASSERT_FALSE(folder.empty());
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::getuid());
  EXPECT_TRUE(std::regex_match(temp.FileName(), std::regex(folder + "[0-9A-F]{8}\\.tmp")));
  EXPECT_FALSE(std::filesystem::exists(temp.FileName()));

  temp.SetPrefix(" TLF");  // four characters, stored trimmed
  temp.SetExtension("~fw");
  temp.SetPrefix("TOOLONG");
  temp.SetExtension("long");
  EXPECT_EQ(temp.GetPrefix(), "TLF");
  EXPECT_EQ(temp.GetExtension(), "~fw");
  EXPECT_TRUE(std::regex_match(temp.GenerateName(), std::regex(folder + "[0-9A-F]{4}TLF\\.~fw")));
}

TEST(TempFile, FolderChoices) {
  TTempFile temp;
  temp.SetDir("/no/such/folder");
  EXPECT_EQ(temp.GetDir(), "");
  const std::string here = std::filesystem::current_path().string() + "/";
  temp.SetDir(here.substr(0, here.size() - 1));
  EXPECT_EQ(temp.GetDir(), here);
  temp.SetTempDir(tdSpecific);
  EXPECT_EQ(temp.GenerateName().rfind(here, 0), 0u);
  temp.SetTempDir(tdCurrent);
  EXPECT_EQ(temp.Folder(), here);
  temp.SetTempDir(tdWindows);
  EXPECT_EQ(temp.Folder(), TTempFile::PrivateFolder());
}

// The files of its own kind go, whatever the letter case of their names; the one still shown and every
// other file stay.
TEST(TempFile, RemoveGeneratedSparesTheShownFileAndOtherFiles) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(TTempFile::PrivateFolder()) / "remove";
  fs::create_directories(folder);
  TTempFile temp;
  temp.SetDir(folder.string());
  temp.SetTempDir(tdSpecific);
  temp.SetPrefix("TLF");
  temp.SetExtension("~fw");
  const auto touch = [](const fs::path& path) { std::ofstream(path) << "x"; };
  const std::string shown = temp.GenerateName();
  const std::string restored = temp.GenerateName();
  touch(shown);
  touch(restored);
  touch(folder / "00AAtlf.~FW");
  touch(folder / "notes.txt");
  touch(folder / "00AATLF.~fwx");
  temp.RemoveGenerated(shown);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder))
    left.push_back(entry.path().filename().string());
  std::vector<std::string> kept{"00AATLF.~fwx", fs::path(shown).filename().string(), "notes.txt"};
  std::sort(left.begin(), left.end());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(left, kept);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace fw
