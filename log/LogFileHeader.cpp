#include "log/LogFileHeader.h"

namespace fw {

std::optional<TLogHeader> ReadLogHeader(const FileHandle& file) {
  LogHeaderBytes bytes{};
  if (file.ReadAt(0, bytes.data(), bytes.size()) != bytes.size() || !HasLogSignature(bytes))
    return std::nullopt;
  return DecodeHeader(bytes);
}

}  // namespace fw
