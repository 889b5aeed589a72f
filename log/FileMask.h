#pragma once
// The files a mask such as "/var/log/fw/*.log" names: the folder part up to the last "/" is taken as it
// is, the rest is matched against the folder's listing with shell-style wildcards.

#include <sys/types.h>

#include <string>
#include <vector>

#include "log/ArchiveLayout.h"

namespace fw {

struct MaskMatch {
  std::string Path;  // the mask's folder part followed by the found name
  TAttrRec Entry;    // Time, Attr and Size; the rest zero
  int64_t FullSize = 0;
  // Which file it is, so that one file reached by two masks counts once.
  dev_t Device = 0;
  ino_t Inode = 0;
};

// Regular, non-empty files only, in name order. A name that equals the pattern matches as well, so a
// file whose name holds wildcard characters can still be named by itself.
std::vector<MaskMatch> MatchFileMask(const std::string& mask);

}  // namespace fw
