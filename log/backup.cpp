#include "log/backup.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <utility>

#include "base/Text.h"
#include "log/CommaText.h"
#include "log/ExportTarget.h"
#include "log/FileMask.h"
#include "log/PieceAhead.h"
#include "log/PieceBatch.h"
#include "log/PieceCodec.h"
#include "log/ReadAhead.h"
#include "log/WorkCrew.h"
#include "log/WorkPieces.h"

namespace fw {
namespace {

constexpr int64_t kLargestOffset = std::numeric_limits<int32_t>::max();

int ZlibLevel(TCompressionLevel level) {
  switch (level) {
    case clNone:
      return 0;
    case clDefault:
      return -1;
    case clMax:
      return 9;
    default:
      return 1;
  }
}

// Rounded half to even; a part beyond the whole (only a damaged archive gives one) stays at 100.
int Percent(int64_t part, int64_t whole) {
  if (whole <= 0) return 100;
  double percent = std::nearbyint(static_cast<double>(part) / static_cast<double>(whole) * 100.0);
  return static_cast<int>(std::clamp(percent, 0.0, 100.0));
}

bool WriteAt(ByteStream& stream, int64_t position, const void* bytes, size_t count) {
  return stream.Seek(position) && stream.Write(bytes, count) == count;
}

std::string FolderOf(const std::string& path) {
  return path.substr(0, path.rfind('/') + 1);
}

bool FolderExists(const std::string& folder) {
  std::error_code error;
  return folder.empty() || std::filesystem::is_directory(folder, error);
}

void CreateFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
}

// Reads at the stream's position and leaves the position where it was.
size_t Peek(ByteStream& stream, uint8_t* buffer, size_t count) {
  const int64_t position = stream.Position();
  const size_t got = stream.Read(buffer, count);
  stream.Seek(position);
  return got;
}

std::unique_ptr<PieceAhead<PieceHead>> DeflateAhead(int level) {
  if (!PieceAhead<PieceHead>::Available()) return nullptr;
  auto deflater = std::make_shared<PieceDeflater>(level);
  return std::make_unique<PieceAhead<PieceHead>>(
      [deflater](const uint8_t* input, size_t count, uint8_t* output) {
        return deflater->Pack(input, count, output);
      });
}

}  // namespace

int TBackupFile::Backup(const std::vector<std::string>& masks, const std::string& archive) {
  // Written beside the archive and renamed over it when whole: a failure keeps an older archive as it was.
  ExportTarget target(archive);
  target.Close();
  FileByteStream file(target.TemporaryName(), FileByteStream::CreateOrTruncate);
  if (!target.IsCreated() || !file.IsOpen()) {
    ReportFailure(kBfCannotCreateArchive);
    return kBfCannotCreateArchive;
  }
  int code = BackupToStream(masks, &file);
  file.Close();
  if (code == 0 && !target.Commit()) {
    code = kBfCannotCreateArchive;
    ReportFailure(code);
  }
  return code;
}

int TBackupFile::BackupToStream(const std::vector<std::string>& masks, ByteStream* stream) {
  Fire(OnBackupStart, this);
  int code = stream ? Pack(masks, *stream) : kBfCannotCreateArchive;
  if (code) {
    ReportFailure(code);
    return code;
  }
  Fire(OnBackupEnd, this);
  Progress("", 100, 100);
  return 0;
}

std::vector<TBackupFile::Member> TBackupFile::Collect(const std::vector<std::string>& masks) {
  std::vector<Member> members;
  // One file reached through two masks (another spelling, a link) is packed once; two files whose
  // names differ only in letter case are two files here.
  std::set<std::pair<dev_t, ino_t>> seen;
  for (const std::string& mask : masks) {
    for (MaskMatch& match : MatchFileMask(mask)) {
      if (!seen.insert({match.Device, match.Inode}).second) continue;
      match.Entry.PackedSize = match.Entry.Size;
      sourceSum_ += match.Entry.Size;
      members.push_back(Member{std::move(match.Path), match.Entry, match.FullSize});
    }
  }
  return members;
}

int TBackupFile::Pack(const std::vector<std::string>& masks, ByteStream& archive) {
  cancelled_ = false;
  sourceSum_ = packedSum_ = 0;
  std::vector<Member> members = Collect(masks);
  if (members.empty()) return kBfNoFiles;

  std::vector<std::string> paths;
  for (const Member& member : members)
    paths.push_back(Utf8ToCp1251(member.Path));
  const std::string list = JoinCommaText(paths);
  const std::string title = Utf8ToCp1251(BackupTitle);
  const int64_t listOffset = kArchiveHeaderSize + static_cast<int64_t>(title.size());
  const int64_t tableOffset = listOffset + static_cast<int64_t>(list.size());
  const int64_t dataOffset = tableOffset + kArchiveEntrySize * static_cast<int64_t>(members.size());
  if (dataOffset > kLargestOffset) return kBfCannotWriteArchive;

  const int32_t userParam = header_.Summary.UserParam;
  header_ = TArchiveHeader{};
  header_.Signature = kArchiveSignature;
  header_.TitleLength = static_cast<int32_t>(title.size());
  header_.ListOffset = static_cast<int32_t>(listOffset);
  header_.TableOffset = static_cast<int32_t>(tableOffset);
  header_.DataOffset = static_cast<int32_t>(dataOffset);
  header_.Summary.CompressionLevel = CompressionLevel;
  header_.Summary.UserParam = userParam;
  if (!archive.SetSize(dataOffset) || !archive.Seek(dataOffset)) return kBfCannotWriteArchive;

  processed_ = 0;
  std::unique_ptr<PieceDeflater> deflater;
  std::unique_ptr<PieceAhead<PieceHead>> ahead;
  if (CompressionLevel != clNone) {
    deflater = std::make_unique<PieceDeflater>(ZlibLevel(CompressionLevel));
    ahead = DeflateAhead(ZlibLevel(CompressionLevel));
  }
  for (Member& member : members)
    if (int code = PackMember(member, archive, deflater.get(), ahead.get())) return code;
  return Finish(members, title, list, archive);
}

int TBackupFile::PackMember(Member& member, ByteStream& archive, PieceDeflater* deflater,
                            PieceAhead<PieceHead>* ahead) {
  TAttrRec& entry = member.Entry;
  if (member.FullSize > kLargestOffset) return kBfCannotReadFile;
  FileByteStream source(member.Path, FileByteStream::ReadShared);
  if (!source.IsOpen()) return kBfCannotReadFile;

  entry.Offset = static_cast<int32_t>(archive.Position());
  entry.PackedSize = 0;
  std::vector<uint8_t> piece(kPieceSize), packed(kPieceSize), spare(kPieceSize);
  int64_t done = 0;
  int code = 0;
  while (code == 0 && done < entry.Size) {
    // Never past the recorded size, so a file that grows meanwhile still fits its entry.
    size_t count =
        source.Read(piece.data(), static_cast<size_t>(std::min<int64_t>(kPieceSize, entry.Size - done)));
    if (count == 0) break;  // the file shrank: the member ends here
    PieceHead head{static_cast<int32_t>(count), kPieceStored};
    if (deflater) {
      std::optional<PieceHead> deflated = ahead ? ahead->Take(piece.data(), count, packed) : std::nullopt;
      if (!deflated) {
        const size_t following =
            ahead ? Peek(source, spare.data(),
                         static_cast<size_t>(std::min<int64_t>(kPieceSize, entry.Size - done - count)))
                  : 0;
        if (following) ahead->Start(spare.data(), following);
        deflated = deflater->Pack(piece.data(), count, packed.data());
      }
      if (!deflated) {
        code = kBfCompressionError;
        break;
      }
      head = *deflated;
    }
    const uint8_t* payload = head.Kind == kPieceDeflated ? packed.data() : piece.data();
    PieceHeadBytes headBytes = EncodePieceHead(head);
    const size_t length = static_cast<size_t>(head.Length);
    if (archive.Position() + kPieceHeadSize + head.Length > kLargestOffset ||
        archive.Write(headBytes.data(), headBytes.size()) != headBytes.size() ||
        archive.Write(payload, length) != length) {
      code = kBfCannotWriteArchive;
      break;
    }
    entry.PackedSize += head.Length + kPieceHeadSize;
    done += static_cast<int64_t>(count);
    Progress(member.Path, Percent(processed_, sourceSum_), Percent(done, entry.Size));
    if (cancelled_) code = kBfCancelled;
    processed_ += static_cast<int64_t>(count);
  }
  if (code == 0 && done < entry.Size) {
    sourceSum_ -= entry.Size - done;
    entry.Size = static_cast<int32_t>(done);
  }
  packedSum_ += entry.PackedSize;
  return code;
}

int TBackupFile::Finish(const std::vector<Member>& members, const std::string& title, const std::string& list,
                        ByteStream& archive) {
  header_.Summary.Ratio =
      sourceSum_ < 1 ? 0.0f : static_cast<float>(static_cast<double>(packedSum_) / sourceSum_);
  header_.Summary.ArchiveSize = static_cast<int32_t>(archive.Size());
  header_.Summary.Created = Now();
  bool written = WriteAt(archive, kArchiveHeaderSize, title.data(), title.size()) &&
                 WriteAt(archive, header_.ListOffset, list.data(), list.size()) &&
                 archive.Seek(header_.TableOffset);
  int64_t sourceSize = 0;
  for (const Member& member : members) {
    ArchiveEntryBytes bytes = EncodeArchiveEntry(member.Entry);
    written = written && archive.Write(bytes.data(), bytes.size()) == bytes.size();
    sourceSize += member.Entry.Size;
  }
  header_.Summary.SourceSize = static_cast<int32_t>(sourceSize);
  ArchiveHeaderBytes bytes = EncodeArchiveHeader(header_);
  written = written && WriteAt(archive, 0, bytes.data(), bytes.size());
  return written ? 0 : kBfCannotWriteArchive;
}

int TBackupFile::ReadInfo(const std::string& archive) {
  FileByteStream file(archive, FileByteStream::ReadShared);
  if (file.IsOpen()) return ReadInfoFromStream(&file);
  cancelled_ = false;
  ReportFailure(kBfCannotReadFile);
  return kBfCannotReadFile;
}

int TBackupFile::ReadInfoFromStream(ByteStream* stream) {
  cancelled_ = false;
  ArchiveDirectory directory;
  int code = stream ? ReadDirectory(*stream, directory) : kBfCannotReadArchive;
  if (code) ReportFailure(code);
  return code;
}

int TBackupFile::ReadDirectory(ByteStream& archive, ArchiveDirectory& directory) {
  int code = ReadArchiveDirectory(archive, Utf8ToCp1251(BackupTitle), directory);
  header_ = directory.Header;
  if (directory.HeaderValid) info_ = header_.Summary;
  return code;
}

int TBackupFile::Restore(const std::string& archive, const std::string& destination, int index) {
  FileByteStream file(archive, FileByteStream::ReadShared);
  return RestoreFromStream(file.IsOpen() ? &file : nullptr, destination, index);
}

int TBackupFile::RestoreFromStream(ByteStream* archive, const std::string& destination, int index) {
  cancelled_ = false;
  info_ = TArchiveInfo{};
  Fire(OnRestoreStart, this);
  ArchiveDirectory directory;
  int code = archive ? ReadDirectory(*archive, directory) : kBfCannotReadFile;
  if (index < 0 || static_cast<size_t>(index) >= directory.Paths.size()) code = kBfCannotRestore;
  if (code == 0) code = PrepareFolder(destination);
  if (code == 0 && !MayOverwrite(destination, directory.Entries[static_cast<size_t>(index)]))
    code = kBfCannotRestore;
  if (code == 0) {
    // A member that cannot be restored whole leaves a file of that name as it was.
    ExportTarget whole(destination);
    whole.Close();
    FileByteStream target(whole.TemporaryName(), FileByteStream::CreateOrTruncate);
    code = whole.IsCreated() && target.IsOpen() ? RestoreMember(*archive, target, directory, index)
                                                : kBfCannotRestore;
    target.Close();
    if (code == 0 && !whole.Commit()) code = kBfCannotRestore;
  }
  if (code) {
    ReportFailure(code);
    return code;
  }
  Progress("", 100, 100);
  Fire(OnRestoreEnd, this);
  return 0;
}

int TBackupFile::PrepareFolder(const std::string& destination) {
  const std::string folder = FolderOf(destination);
  if (ForceDirectory) CreateFolder(folder);
  if (FolderExists(folder)) return 0;
  TWarningReaction reaction = wrGiveUp;
  Fire(OnWarning, this, folder, waDirectoryMissing, reaction);
  if (reaction != wrCreateDirectory) return kBfNoDirectory;
  CreateFolder(folder);
  return FolderExists(folder) ? 0 : kBfNoDirectory;
}

bool TBackupFile::MayOverwrite(const std::string& destination, const TAttrRec& entry) {
  std::error_code error;
  if (!OnAskOverwrite || !std::filesystem::exists(destination, error)) return true;
  bool overwrite = true;
  OnAskOverwrite(this, destination, entry, overwrite);
  return overwrite;
}

int TBackupFile::RestoreMember(ByteStream& archive, ByteStream& destination,
                               const ArchiveDirectory& directory, int index) {
  const TAttrRec& entry = directory.Entries[static_cast<size_t>(index)];
  const std::string& path = directory.Paths[static_cast<size_t>(index)];
  if (!archive.Seek(entry.Offset)) return kBfInvalidArchive;
  int64_t memberBytes = 0;
  processed_ = 0;
  ReadAhead pieces(archive);
  PieceBatch batches[2];
  PieceBatch *now = &batches[0], *next = &batches[1];
  WorkCrew crew(now->Cores());
  now->Read(pieces, entry.Size);
  crew.Run([&](int core) { now->Unpack(core); });
  for (;;) {
    // While one batch is written, the next is read and every core unpacks it.
    const int64_t after = memberBytes + now->Bytes();
    const bool more = !now->Failed() && after < entry.Size;
    if (more) next->Read(pieces, entry.Size - after);
    int code = 0;
    crew.Run([&](int core) {
      if (core == 0) code = WriteBatch(*now, destination, path, directory.SourceSum, entry.Size, memberBytes);
      if (more) next->Unpack(core);
    });
    if (code != 0 || !more) return code;
    std::swap(now, next);
  }
}

int TBackupFile::WriteBatch(const PieceBatch& batch, ByteStream& destination, const std::string& path,
                            int64_t sourceSum, int64_t memberSize, int64_t& memberBytes) {
  for (size_t i = 0; i < batch.Count() && memberBytes < memberSize;) {
    const PieceBatch::Piece first = batch.At(i);
    if (first.code != 0) return first.code;
    // The pieces that lie back to back go out in one write: a system call per piece cost more than the
    // copy of its bytes into the file.
    size_t end = i + 1, count = first.count;
    for (; end < batch.Count(); ++end) {
      const PieceBatch::Piece next = batch.At(end);
      if (next.code != 0 || next.data != first.data + count) break;
      count += next.count;
    }
    if (destination.Write(first.data, count) != count) return kBfCannotWriteFile;
    for (; i < end && memberBytes < memberSize; ++i) {
      const auto bytes = static_cast<int64_t>(batch.At(i).count);
      memberBytes += bytes;
      processed_ += bytes;
      Progress(path, Percent(processed_, sourceSum), Percent(memberBytes, memberSize));
      if (cancelled_) return kBfCancelled;
    }
  }
  return 0;
}

void TBackupFile::Progress(const std::string& name, int totalPercent, int filePercent) {
  if (pump_) pump_->Yield();
  Fire(OnProgress, this, name, totalPercent, filePercent, cancelled_);
  if (pump_) pump_->Yield();
}

void TBackupFile::ReportFailure(int code) {
  Progress("", 0, 0);
  if (code == kBfCancelled && OnCancel) {
    OnCancel(this);
  } else if (OnError) {
    OnError(this, code, ErrorText(code));
  } else if (ShowErrorDlg && ErrorBox) {
    ErrorBox(ErrorText(code));
  }
}

}  // namespace fw
