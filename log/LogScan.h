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

// The bytes of a record's data words that the file holds (fewer than asked where it ends).
struct LogWordBytes {
  const uint8_t* bytes;
  size_t size;
};

// Whether the 85 bytes at `head` begin a record the pass accepts.
inline bool IsRecordHead(const uint8_t* head) {
  if (!HasRecordMarker(head) || !HasDataMarker(head + kLogFixedSize)) return false;
  const int32_t dataCount = LogDataCount(head);
  return dataCount >= 0 && dataCount <= kLogMaxDataCount;
}

// The pass over the records that begin at `from` and before `bound`. `visit(fixed, dataPos, dataCount,
// words)` gets each record's checked 80-byte fixed part, the file offset of its data words and the words
// themselves (the bytes of them the file holds), and returns false to stop before the next one. Returns the
// offset where the pass stopped: before `bound` when the rules ended it (or the visitor did), else the first
// offset at or past `bound`.
template <class Visit>
int64_t ScanLogRange(const FileHandle& file, int64_t from, int64_t bound, Visit&& visit) {
  SequentialReader reader(file);
  int64_t pos = from;
  while (pos < bound && pos + kLogFixedSize < reader.FileSize()) {
    size_t available = 0;
    const uint8_t* head = reader.At(pos, kLogRecordHead, available);
    if (available < kLogRecordHead || !IsRecordHead(head)) break;
    const int32_t dataCount = LogDataCount(head);
    const int64_t dataPos = pos + kLogRecordHead;
    // The whole record in the buffer: the words cost no read of their own.
    head = reader.At(pos, kLogRecordHead + 2 * static_cast<size_t>(dataCount), available);
    if (!visit(head, dataPos, dataCount, LogWordBytes{head + kLogRecordHead, available - kLogRecordHead}))
      break;
    pos = dataPos + 2 * int64_t{dataCount};
  }
  return pos;
}

}  // namespace fw
