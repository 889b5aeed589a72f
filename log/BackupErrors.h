#pragma once
// The archive component's result codes; 0 is success.

#include <string>

namespace fw {

inline constexpr int kBfCannotReadFile = 1;
inline constexpr int kBfCannotWriteFile = 2;
inline constexpr int kBfCannotReadArchive = 3;
inline constexpr int kBfCannotWriteArchive = 4;
inline constexpr int kBfInvalidArchive = 5;
inline constexpr int kBfCompressionError = 6;
inline constexpr int kBfCannotCreateArchive = 7;
inline constexpr int kBfNoFiles = 8;
inline constexpr int kBfCancelled = 9;
inline constexpr int kBfNoDirectory = 10;
inline constexpr int kBfCannotRestore = 11;

// The fixed English text of a code; empty for any other value.
std::string BackupErrorText(int code);

}  // namespace fw
