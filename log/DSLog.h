#pragma once
// The measurement log: one "DSLOG1.0" file that takes a record per reading in write mode and is loaded as
// filtered, sorted items in read mode. It names its files by period, rolls over when the period ends and
// hands a full file to its owner for archiving.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "log/FileHandle.h"
#include "log/LogExport.h"
#include "log/LogFilter.h"
#include "log/LogFormat.h"
#include "log/LogItems.h"
#include "log/LogPeriod.h"
#include "log/ReadWindow.h"
#include "net/Events.h"
#include "net/SensorLogLink.h"
#include "net/TmexConst.h"

namespace fw {

enum TLogParam : int { logRead, logWrite };

inline constexpr int kLogOk = 0;
inline constexpr int kLogErrAccessMode = -1;
inline constexpr int kLogErrOpenRead = -2;
inline constexpr int kLogErrCreate = -3;
inline constexpr int kLogErrOpenWrite = -4;
inline constexpr int kLogErrRead = -5;
inline constexpr int kLogErrWrite = -6;
inline constexpr int kLogErrNotLog = -7;
inline constexpr int kLogErrCancelled = -8;  // an open for reading stopped through OnWorkProgress

std::string LogErrorText(int code);

using TFileNameQueryEvent = std::function<void(TObject* Sender, TLogType LogType, std::string& FileName)>;
using TErrorLogEvent = std::function<void(TObject* Sender, int Err, const std::string& ErrString)>;
using TMaxSizeEvent = std::function<void(TObject* Sender, std::string& TransferFile, bool& Truncate)>;
using TTransferFileEvent =
    std::function<void(TObject* Sender, const std::string& TransferFile, int RecCount)>;
using TFilterEvent = std::function<void(TObject* Sender, const TLogRecord& Rec, int64_t Pos, bool& Accept)>;
using TCustomSortEvent = std::function<void(TObject* Sender, const TLogItem& Item1, const TLogItem& Item2,
                                            bool Ascending, int& Result)>;
// The custom sort as a key per item (ascending order of the keys); takes the place of OnCustomSort when
// assigned, and reads every item's data words once instead of twice per comparison. It is called from
// several threads at once, so it must depend on nothing but its arguments.
using TCustomSortKeyEvent =
    std::function<void(TObject* Sender, const TLogItem& Item, bool Ascending, double& Key)>;
using TWorkProgressEvent = std::function<void(TObject* Sender, int Percent, bool& Cancel)>;

class TDSLog : public TObject, public SensorLogLink {
 public:
  using Clock = std::function<TDateTime()>;
  explicit TDSLog(Clock clock = Now);
  ~TDSLog() override;  // closes the file (writing CloseTime) without OnCloseLog

  // The assigned text is not used: every assignment derives the name again.
  const std::string& GetFileName() const { return fileName_; }
  void SetFileName(const std::string& value);
  bool GetOpen() const override { return open_; }
  void SetOpen(bool value);
  TLogParam GetOpenMode() const { return openMode_; }
  void SetOpenMode(TLogParam value);
  int GetMaxSize() const { return maxSize_; }
  void SetMaxSize(int kilobytes);  // 0 or less: ignored
  TLogType GetLogType() const { return logType_; }
  void SetLogType(TLogType value);
  bool GetNoWriteError() const override { return noWriteError_; }
  void SetNoWriteError(bool value) { noWriteError_ = value; }
  int32_t GetSession_Handle() const { return sessionHandle_; }
  void SetSession_Handle(int32_t handle) override { sessionHandle_ = handle; }
  bool GetFiltered() const { return filtered_; }
  void SetFiltered(bool value);
  TLogFilter& Filter() { return filter_; }
  int LastError() const { return lastError_; }

  void WriteSensor(TSensorInfo* record) override;
  std::string DefaultFileName() const;
  std::string ErrorText() const { return LogErrorText(lastError_); }
  // A readable file that starts with the signature and that nobody else holds.
  static bool IsLogFile(const std::string& path);
  void ClearLog();
  double CreateTime() const { return open_ ? header_.CreateTime : -1; }
  double CloseTime() const { return open_ ? header_.CloseTime : -1; }
  int32_t RecordCount() const { return open_ ? header_.RecordCount : 0; }

  // Reading (logRead only).
  int Count() const { return items_.Count(); }
  std::optional<TLogItem> Items(int index) const { return items_.Item(file_, index); }
  // For a pass over many items in list order, while the log stays as it is.
  std::optional<TLogItem> Items(int index, ReadWindow& window) const {
    return items_.Item(file_, index, &window);
  }
  ReadWindow ReadingWindow() const { return ReadWindow(file_); }
  void Sort(int kind, bool ascending);
  int SortKind() const { return sortKind_; }
  bool SortAscending() const { return sortAscending_; }
  // Data words at a file offset, for filter and sort handlers.
  std::vector<int16_t> ReadData(int64_t pos, int32_t count) const;
  const LogItemList& ItemList() const { return items_; }
  // Whether the last open or sort was cancelled through OnWorkProgress.
  bool Cancelled() const { return cancelled_; }
  TLogExport& LogExport() { return logExport_; }

  TFileNameQueryEvent OnFilenameQuery;
  TNotifyEvent OnBeforeOpenLog;
  TNotifyEvent OnOpenLog;
  TNotifyEvent OnCloseLog;
  TErrorLogEvent OnError;
  TMaxSizeEvent OnMaxSize;
  TTransferFileEvent OnTransferFile;
  TFilterEvent OnFilter;
  TCustomSortEvent OnCustomSort;
  TCustomSortKeyEvent OnCustomSortKey;
  // What OnCustomSortKey looks at. A key made without the items' data words and correction (of the
  // temperature and alarm state the scan found, among the rest) is taken from the loaded items without
  // reading the file; one made of the reading alone is asked once for each distinct reading.
  SortKeyReads CustomSortKeyReads = SortKeyReads::Record;
  TNotifyEvent OnSortBegin;
  TNotifyEvent OnSortEnd;
  // The long reading work (the scan of an open in logRead, a sort that reads the file) tells how far it got,
  // from the caller's thread a few times a second. Cancel stops it: a cancelled sort leaves the order as it
  // was, and a cancelled reopen for reading shows again the file and the items shown before (without one,
  // the open fails with kLogErrCancelled).
  TWorkProgressEvent OnWorkProgress;
  // Export events; the content events come from the log, the others from its LogExport.
  TNotifyEvent OnExportStart;
  TExportColumnEvent OnExportHeader;
  TExportColumnEvent OnExportColumn;
  TExportItemEvent OnExportItem;
  TProgressEvent OnExportProgress;
  TNotifyEvent OnExportComplete;
  TErrorEvent OnExportError;
  TNotifyEvent OnExportEnd;

 private:
  void OpenLog();
  void CloseLog(bool destroying);
  void DeriveFileName();
  // Close, derive the name, reopen when it was open: every change of name, type or mode goes this way.
  void Rename();
  int OpenFile();
  bool ReadHeader();
  bool WriteHeader();
  void Report(int code);
  void LimitSize(TDateTime now);
  // A log emptied at its size limit is renamed to the transfer file and starts anew under its name, so no
  // copy holds up the writing. False, with nothing changed, where the transfer file is on another file
  // system; a failure otherwise is reported and leaves the log with its records.
  bool MoveAside(const std::string& transferFile, TDateTime now);
  bool TransferTo(const std::string& transferFile);
  // False when cancelled.
  bool SortItems();
  void FilterChanged();
  std::optional<WorkProgress> Work();
  // Back to the file and items shown before a cancelled reopen.
  int ReopenShown();

  Clock clock_;
  std::string fileName_;
  bool open_ = false;
  TLogParam openMode_ = logWrite;
  int maxSize_ = 1;
  TLogType logType_ = ltUser;
  bool noWriteError_ = false;
  int32_t sessionHandle_ = -1;
  bool filtered_ = false;
  int lastError_ = kLogOk;
  FileHandle file_;
  TLogHeader header_;
  int64_t writePos_ = 0;
  LogItemList items_;
  int sortKind_ = 0;
  bool sortAscending_ = false;
  bool cancelled_ = false;
  // What a reading log showed before it was closed, while a reopen may still be cancelled.
  struct Shown {
    std::string fileName;
    LogItemList items;
  };
  std::optional<Shown> shownBefore_;
  TLogFilter filter_;
  TLogExport logExport_{*this};
};

}  // namespace fw
