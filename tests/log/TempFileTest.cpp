#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>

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

}  // namespace
}  // namespace fw
