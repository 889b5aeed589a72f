#include "log/ArchiveDirectory.h"

#include <algorithm>

#include "base/Text.h"
#include "log/BackupErrors.h"
#include "log/CommaText.h"

namespace fw {
namespace {

bool ReadAt(ByteStream& archive, int64_t position, void* buffer, size_t count) {
  return archive.Seek(position) && archive.Read(buffer, count) == count;
}

void ReadEntries(ByteStream& archive, ArchiveDirectory& directory) {
  const TArchiveHeader& header = directory.Header;
  int64_t count = (int64_t{header.DataOffset} - header.TableOffset) / kArchiveEntrySize;
  archive.Seek(header.TableOffset);
  ArchiveEntryBytes bytes;
  for (int64_t i = 0; i < count && archive.Read(bytes.data(), bytes.size()) == bytes.size(); ++i) {
    directory.Entries.push_back(DecodeArchiveEntry(bytes));
    directory.SourceSum += directory.Entries.back().Size;
  }
}

int CheckHeader(ByteStream& archive, std::string_view title, ArchiveDirectory& directory) {
  const int64_t length = archive.Size();
  ArchiveHeaderBytes bytes;
  if (!ReadAt(archive, 0, bytes.data(), bytes.size())) return kBfInvalidArchive;
  TArchiveHeader& header = directory.Header = DecodeArchiveHeader(bytes);
  if (header.Signature != kArchiveSignature || header.Summary.ArchiveSize != length) return kBfInvalidArchive;
  if (header.TableOffset < 0 || header.TableOffset > length) return kBfInvalidArchive;
  ReadEntries(archive, directory);

  if (header.TitleLength < 0 || static_cast<size_t>(header.TitleLength) != title.size())
    return kBfInvalidArchive;
  std::string stored(title.size(), '\0');
  if (!ReadAt(archive, kArchiveHeaderSize, stored.data(), stored.size()) || stored != title)
    return kBfInvalidArchive;

  int64_t end = header.DataOffset;
  for (const TAttrRec& entry : directory.Entries)
    end += entry.PackedSize;
  return end == length ? 0 : kBfInvalidArchive;
}

int ReadFileList(ByteStream& archive, ArchiveDirectory& directory) {
  const TArchiveHeader& header = directory.Header;
  if (header.ListOffset >= header.TableOffset) return kBfNoFiles;
  if (header.ListOffset < 0) return kBfInvalidArchive;
  std::string text(static_cast<size_t>(header.TableOffset - header.ListOffset), '\0');
  if (!ReadAt(archive, header.ListOffset, text.data(), text.size())) return kBfInvalidArchive;
  for (const std::string& item : SplitCommaText(text))
    directory.Paths.push_back(Cp1251ToUtf8(item));
  if (directory.Paths.empty()) return kBfNoFiles;
  return directory.Paths.size() == directory.Entries.size() ? 0 : kBfInvalidArchive;
}

}  // namespace

int ReadArchiveDirectory(ByteStream& archive, std::string_view title, ArchiveDirectory& directory) {
  directory = ArchiveDirectory{};
  if (int code = CheckHeader(archive, title, directory)) return code;
  directory.HeaderValid = true;
  return ReadFileList(archive, directory);
}

}  // namespace fw
