#pragma once
// The station's log archives: the title every one of them carries, and what their header's user parameter
// holds (the number of records of the packed log), which the archive browser shows.

#include <cstdint>
#include <string>
#include <vector>

#include "log/backup.h"

namespace fw {

// An archive of another title is not a log archive of this station: its header read fails.
inline constexpr const char* kLogArchiveTitle = "FWALG";

// Makes `backup` one of this station's log archivers: the title, folders made as needed, and errors told to
// the caller instead of shown in a box.
void MakeLogArchiver(TBackupFile& backup);

// Packs the files the masks name into `archive` at `level`, keeping `records` in the header; 0 or the
// archive's error code.
int PackLogArchive(TBackupFile& backup, const std::vector<std::string>& masks, const std::string& archive,
                   TCompressionLevel level, int32_t records);

}  // namespace fw
