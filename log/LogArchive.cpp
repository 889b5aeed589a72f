#include "log/LogArchive.h"

namespace fw {

void MakeLogArchiver(TBackupFile& backup) {
  backup.BackupTitle = kLogArchiveTitle;
  backup.ForceDirectory = true;
  backup.ShowErrorDlg = false;
}

int PackLogArchive(TBackupFile& backup, const std::vector<std::string>& masks, const std::string& archive,
                   TCompressionLevel level, int32_t records) {
  backup.CompressionLevel = level;
  backup.SetUserParam(records);
  return backup.Backup(masks, archive);
}

}  // namespace fw
