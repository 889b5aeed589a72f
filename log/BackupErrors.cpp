/*
 * Turns the archive component's result codes into their fixed English texts through a table
 * ordered by code.
 */
#include "log/BackupErrors.h"

#include <array>

namespace fw {

std::string BackupErrorText(int code) {
  static constexpr std::array<const char*, 11> kTexts = {
      "Cannot read file",     "Cannot write file",    "Cannot read archive",   "Cannot write to archive",
      "Invalid archive file", "Compression error",    "Cannot create archive", "No Files in list",
      "Cancelled User",       "Directory not exists", "Cannot restore file",
  };
  if (code < 1 || code > static_cast<int>(kTexts.size())) return {};
  // Codes start at 1, so code 1 reads slot 0 and code 11 slot 10.
  return kTexts[static_cast<size_t>(code - 1)];
}

}  // namespace fw
