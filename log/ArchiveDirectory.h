#pragma once
// Reading an archive's header, entry table, title and file list, with the checks that decide whether it
// is an archive of ours at all.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "log/ArchiveLayout.h"
#include "log/ByteStream.h"

namespace fw {

struct ArchiveDirectory {
  TArchiveHeader Header;
  bool HeaderValid = false;        // the header, table, title and sizes passed their checks
  std::vector<TAttrRec> Entries;   // as many as could be read
  std::vector<std::string> Paths;  // the file list, in UTF-8
  int64_t SourceSum = 0;           // of the entries' sizes
};

// Returns 0, or the archive error code of the first failed check: 5 for a damaged or foreign archive, 8
// for an empty file list. `title` is the expected title as stored (Windows-1251). Never writes.
int ReadArchiveDirectory(ByteStream& archive, std::string_view title, ArchiveDirectory& directory);

}  // namespace fw
