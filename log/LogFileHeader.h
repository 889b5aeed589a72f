#pragma once
// The header of a log file on disk.

#include <optional>

#include "log/FileHandle.h"
#include "log/LogFormat.h"

namespace fw {

// Nullopt when `file` is no log: too short, or without the signature.
std::optional<TLogHeader> ReadLogHeader(const FileHandle& file);

}  // namespace fw
