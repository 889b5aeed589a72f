#include "log/FileMask.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "log/DosFileTime.h"

namespace fw {
namespace {

constexpr uint32_t kAttrReadOnly = 0x01;
constexpr uint32_t kAttrArchive = 0x20;

std::vector<std::string> ListNames(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
  if (!dir) return names;
  while (const dirent* found = ::readdir(dir.get())) {
    std::string name = found->d_name;
    if (name == pattern || ::fnmatch(pattern.c_str(), name.c_str(), 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<MaskMatch> MatchFileMask(const std::string& mask) {
  size_t slash = mask.rfind('/');
  std::string folder = slash == std::string::npos ? "" : mask.substr(0, slash + 1);
  std::string pattern = mask.substr(folder.size());
  std::vector<MaskMatch> matches;
  if (pattern.empty()) return matches;
  for (const std::string& name : ListNames(folder, pattern)) {
    MaskMatch match;
    match.Path = folder + name;
    struct stat st {};
    if (::stat(match.Path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) continue;
    match.FullSize = st.st_size;
    match.Entry.Size =
        static_cast<int32_t>(std::min<int64_t>(st.st_size, std::numeric_limits<int32_t>::max()));
    match.Entry.Time = DosFileTime(st.st_mtime);
    match.Entry.Attr = kAttrArchive | (::access(match.Path.c_str(), W_OK) == 0 ? 0 : kAttrReadOnly);
    match.Device = st.st_dev;
    match.Inode = st.st_ino;
    matches.push_back(std::move(match));
  }
  return matches;
}

}  // namespace fw
