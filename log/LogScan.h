#pragma once
// The one pass over a log's records. Records sit back to back from offset 40; the pass reads their 85-byte
// heads through a cache-sized buffer and skips the data words, and these rules decide where it ends:
// - the 80-byte fixed part reaches the end of the file (a clean end, or a record cut off inside it);
// - the record marker or the data marker is not there;
// - DataCount is negative or above 32767 (the station never writes one, so it is damage).
// A record whose data words run past the end of the file is still visited, and the pass ends after it.

#include <cstdint>

#include "log/LogFormat.h"
#include "log/SequentialReader.h"

namespace fw {

// `visit(fixed, dataPos, dataCount)` gets each record's checked 80-byte fixed part and the file offset of
// its data words.
template <class Visit>
void ScanLog(const FileHandle& file, Visit&& visit) {
  SequentialReader reader(file);
  for (int64_t pos = kLogHeaderSize; pos + kLogFixedSize < reader.FileSize();) {
    size_t available = 0;
    const uint8_t* head = reader.At(pos, kLogRecordHead, available);
    if (available < kLogRecordHead || !HasRecordMarker(head) || !HasDataMarker(head + kLogFixedSize)) return;
    const int32_t dataCount = LogDataCount(head);
    if (dataCount < 0 || dataCount > kLogMaxDataCount) return;
    const int64_t dataPos = pos + kLogRecordHead;
    visit(head, dataPos, dataCount);
    pos = dataPos + 2 * int64_t{dataCount};
  }
}

}  // namespace fw
