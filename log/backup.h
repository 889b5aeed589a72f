#pragma once
// TBackupFile: packs files into one "BF1.0" log archive and restores single members from it. Members are
// cut into 16384-byte pieces, each compressed by itself with zlib or stored raw. Every operation runs on
// the caller's thread, lets the event pump run after each piece and can be cancelled between pieces.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/EventPump.h"
#include "log/ArchiveDirectory.h"
#include "log/ArchiveLayout.h"
#include "log/BackupErrors.h"
#include "log/ByteStream.h"
#include "net/Events.h"

namespace fw {

class PieceDeflater;
template <class Result>
class PieceAhead;

enum TCompressionLevel : int { clFastest = 0, clNone = 1, clDefault = 2, clMax = 3 };
enum TWarningAction : int { waDirectoryMissing = 2 };
enum TWarningReaction : int { wrGiveUp = 0, wrCreateDirectory = 2 };

class PieceBatch;

class TBackupFile : public TObject {
 public:
  // Not the sensor bank's progress event: this one names the file and can cancel.
  using TProgressEvent = std::function<void(TObject* Sender, const std::string& Filename, int TotalPercent,
                                            int FilePercent, bool& Cancel)>;
  using TBackupErrorEvent = std::function<void(TObject* Sender, int Error, const std::string& ErrString)>;
  using TWarningEvent = std::function<void(TObject* Sender, const std::string& Text, TWarningAction Warning,
                                           TWarningReaction& Reaction)>;
  using TAskOverwriteEvent = std::function<void(TObject* Sender, const std::string& Filename,
                                                const TAttrRec& FileAttr, bool& DoOverwrite)>;

  // The pump runs twice around every progress event; without one nothing else runs meanwhile.
  explicit TBackupFile(EventPump* pump = nullptr) : pump_(pump) {}

  std::string BackupTitle;
  TCompressionLevel CompressionLevel = clFastest;
  bool ForceDirectory = true;
  bool ShowErrorDlg = true;
  // Shows the modal error box; the window sets it, and without it ShowErrorDlg shows nothing.
  std::function<void(const std::string& Text)> ErrorBox;

  TProgressEvent OnProgress;
  TBackupErrorEvent OnError;
  TNotifyEvent OnBackupStart, OnBackupEnd, OnRestoreStart, OnRestoreEnd, OnCancel;
  TWarningEvent OnWarning;
  TAskOverwriteEvent OnAskOverwrite;

  // Written: what the next backup stores. Read: what the header written or read last holds.
  int32_t UserParam() const { return header_.Summary.UserParam; }
  void SetUserParam(int32_t value) { header_.Summary.UserParam = value; }

  // Each returns 0 or an error code (BackupErrors.h).
  int Backup(const std::vector<std::string>& masks, const std::string& archive);
  int BackupToStream(const std::vector<std::string>& masks, ByteStream* stream);
  int ReadInfo(const std::string& archive);
  int ReadInfoFromStream(ByteStream* stream);
  int Restore(const std::string& archive, const std::string& destination, int index);
  // Restore from an archive already open; null stands for one that could not be opened.
  int RestoreFromStream(ByteStream* archive, const std::string& destination, int index);
  // Stops the running backup or restore after the current piece with code 9.
  void Cancel() { cancelled_ = true; }

  static std::string ErrorText(int code) { return BackupErrorText(code); }
  int32_t ArchiveSize() const { return header_.Summary.ArchiveSize; }
  int32_t SourceSize() const { return header_.Summary.SourceSize; }
  float Ratio() const { return header_.Summary.Ratio; }
  TDateTime Created() const { return header_.Summary.Created; }
  const TArchiveInfo& Info() const { return info_; }

 private:
  struct Member {
    std::string Path;
    TAttrRec Entry;
    int64_t FullSize = 0;
  };

  std::vector<Member> Collect(const std::vector<std::string>& masks);
  int Pack(const std::vector<std::string>& masks, ByteStream& archive);
  // The deflater is null for clNone; `ahead`, when given, compresses every other piece on another core.
  int PackMember(Member& member, ByteStream& archive, PieceDeflater* deflater, PieceAhead<PieceHead>* ahead);
  int Finish(const std::vector<Member>& members, const std::string& title, const std::string& list,
             ByteStream& archive);
  int ReadDirectory(ByteStream& archive, ArchiveDirectory& directory);
  int PrepareFolder(const std::string& destination);
  bool MayOverwrite(const std::string& destination, const TAttrRec& entry);
  int RestoreMember(ByteStream& archive, ByteStream& destination, const ArchiveDirectory& directory,
                    int index);
  // Writes a batch's pieces in order with their progress; 0, or the code that ends the restore.
  int WriteBatch(const PieceBatch& batch, ByteStream& destination, const std::string& path, int64_t sourceSum,
                 int64_t memberSize, int64_t& memberBytes);
  void Progress(const std::string& name, int totalPercent, int filePercent);
  void ReportFailure(int code);

  EventPump* pump_;
  TArchiveHeader header_;
  TArchiveInfo info_;
  bool cancelled_ = false;
  int64_t sourceSum_ = 0;
  int64_t packedSum_ = 0;
  int64_t processed_ = 0;
};

}  // namespace fw
