#pragma once
// Whole-file reading and crash-safe replacing of the small files the station keeps (settings, journal).

#include <optional>
#include <string>
#include <string_view>

namespace fw {

// The file's bytes; nullopt when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::string& path);

// Writes a temporary file beside `path` and renames it over the old one, so that a crash leaves either the
// old or the new file, never half of one. The old file's permissions carry over. False when it failed.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace fw
