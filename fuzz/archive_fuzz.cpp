// The archive header read and the restore on arbitrary archive bytes: never a crash or an overrun, a
// result code from the table, a failed restore leaves no file, and reading never changes the archive.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "log/TempFile.h"
#include "log/backup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string destination = fw::TTempFile::PrivateFolder() + "restored.log";
  const std::vector<uint8_t> original(data, data + size);
  fw::MemoryByteStream archive(original);
  fw::TBackupFile backup;
  backup.BackupTitle = "FWALG";
  backup.ShowErrorDlg = false;

  const int info = backup.ReadInfoFromStream(&archive);
  if (info != 0 && info != fw::kBfInvalidArchive && info != fw::kBfNoFiles) std::abort();
  for (int index : {0, 1}) {
    const int code = backup.RestoreFromStream(&archive, destination, index);
    if (fw::BackupErrorText(code).empty() && code != 0) std::abort();
    if (std::filesystem::exists(destination) != (code == 0)) std::abort();
    // Once the header passed, only the member's own pieces can fail it.
    if (info == 0 && index == 0 && code != 0 && code != fw::kBfInvalidArchive &&
        code != fw::kBfCompressionError)
      std::abort();
    std::filesystem::remove(destination);
  }
  if (archive.Bytes() != original) std::abort();
  return 0;
}
