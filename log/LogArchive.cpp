#include "log/LogArchive.h"

namespace fw {

int PackLogArchive(TBackupFile& backup, const std::vector<std::string>& masks, const std::string& archive,
                   TCompressionLevel level, int32_t records) {
  backup.CompressionLevel = level;
  backup.SetUserParam(records);
  return backup.Backup(masks, archive);
}

}  // namespace fw
