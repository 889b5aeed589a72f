#include "log/DSLog.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "base/Text.h"
#include "log/LogFileHeader.h"
#include "log/LogScan.h"
#include "log/LogSort.h"

namespace fw {
namespace {

// Where appending goes on: the end of the file, or the start of a record that an append cut short by a
// crash or a power cut left torn, since the scan would stop there and hide every later reading. Records are
// taken to be as long as the first; a file where that does not hold is left as it is.
int64_t AppendPosition(const FileHandle& file) {
  const int64_t size = file.Size();
  SequentialReader reader(file, kLogRecordHead);
  size_t available = 0;
  const uint8_t* first = reader.At(kLogHeaderSize, kLogRecordHead, available);
  if (available < kLogRecordHead || !IsRecordHead(first)) return size;
  const int32_t dataCount = LogDataCount(first);
  const int64_t recordSize = kLogRecordHead + 2 * int64_t{dataCount};
  const int64_t tail = kLogHeaderSize + (size - kLogHeaderSize) / recordSize * recordSize;
  if (tail == size) return size;
  const uint8_t* last = reader.At(tail - recordSize, kLogRecordHead, available);
  if (available < kLogRecordHead || !IsRecordHead(last) || LogDataCount(last) != dataCount) return size;
  // A shorter record that is whole is no torn one.
  const uint8_t* next = reader.At(tail, kLogRecordHead, available);
  if (available == kLogRecordHead && IsRecordHead(next) &&
      tail + kLogRecordHead + 2 * LogDataCount(next) <= size)
    return size;
  return tail;
}

// An empty log at `path`, which must not exist yet: false, with nothing left behind, when it cannot be made.
bool CreateEmptyLog(const std::string& path, TDateTime now) {
  const LogHeaderBytes fresh = EncodeHeader({now, now, 0});
  FileHandle created = FileHandle::Create(path, FileHandle::Creation::Exclusive);
  if (created.IsOpen() && created.WriteAt(0, fresh.data(), fresh.size())) return true;
  std::error_code ec;
  if (created.IsOpen()) std::filesystem::remove(path, ec);
  return false;
}

// The log file at `path` for reading and writing, held by nobody else; closed when it is not.
FileHandle HoldLogFile(const std::string& path) {
  FileHandle file(path, FileHandle::Access::ReadWrite);
  if (!file.LockExclusive()) file.Close();
  return file;
}

}  // namespace

std::string LogErrorText(int code) {
  switch (code) {
    case kLogOk:
      return "OK";
    case kLogErrAccessMode:
      return "Error log access mode";
    case kLogErrOpenRead:
      return "Cannot open log to read";
    case kLogErrCreate:
      return "Cannot create log";
    case kLogErrOpenWrite:
      return "Cannot open log to write";
    case kLogErrRead:
      return "Read error";
    case kLogErrWrite:
      return "Write error";
    case kLogErrNotLog:
      return "Not log file";
    case kLogErrCancelled:
      return "Cancelled";
    default:
      return "Error unknow";
  }
}

TDSLog::TDSLog(Clock clock) : clock_(std::move(clock)), filter_(clock_(), [this] { FilterChanged(); }) {
  DeriveFileName();
}

TDSLog::~TDSLog() {
  CloseLog(true);
}

void TDSLog::SetFileName(const std::string&) {
  Rename();
}

void TDSLog::SetOpen(bool value) {
  if (value)
    OpenLog();
  else
    CloseLog(false);
}

void TDSLog::SetOpenMode(TLogParam value) {
  const bool wasOpen = open_;
  if (wasOpen) CloseLog(false);
  openMode_ = value;
  if (wasOpen) OpenLog();
}

void TDSLog::SetMaxSize(int kilobytes) {
  if (kilobytes > 0) maxSize_ = kilobytes;
}

void TDSLog::SetLogType(TLogType value) {
  logType_ = value;
  Rename();
}

void TDSLog::SetFiltered(bool value) {
  filtered_ = value;
  if (open_) OpenLog();
}

void TDSLog::FilterChanged() {
  if (filtered_ && open_) OpenLog();
}

std::string TDSLog::DefaultFileName() const {
  return DefaultLogFileName(logType_, clock_());
}

void TDSLog::DeriveFileName() {
  std::string name = DefaultFileName();
  Fire(OnFilenameQuery, this, logType_, name);
  fileName_ = name;
}

void TDSLog::Rename() {
  const bool wasOpen = open_;
  if (wasOpen) CloseLog(false);
  DeriveFileName();
  if (wasOpen) OpenLog();
}

void TDSLog::OpenLog() {
  if (open_) CloseLog(false);
  DeriveFileName();
  Fire(OnBeforeOpenLog, this);
  int code = OpenFile();
  cancelled_ = code == kLogErrCancelled;
  if (cancelled_ && shownBefore_) code = ReopenShown();
  shownBefore_.reset();
  lastError_ = code;
  open_ = code == kLogOk;
  if (open_) Fire(OnOpenLog, this);
  if (code != kLogOk) Fire(OnError, this, code, LogErrorText(code));
}

int TDSLog::OpenFile() {
  std::error_code ec;
  if (!std::filesystem::exists(fileName_, ec) && !CreateEmptyLog(fileName_, clock_())) return kLogErrCreate;
  file_ = HoldLogFile(fileName_);
  if (!file_.IsOpen()) return openMode_ == logRead ? kLogErrOpenRead : kLogErrOpenWrite;
  if (!ReadHeader()) {
    file_.Close();
    return kLogErrNotLog;
  }
  if (openMode_ == logRead) {
    std::optional<WorkProgress> work = Work();
    items_.Load(file_,
                filter_.Test(filtered_,
                             [this](const TLogRecord& rec, int64_t pos) {
                               bool accept = true;
                               Fire(OnFilter, this, rec, pos, accept);
                               return accept;
                             }),
                work ? &*work : nullptr);
    if ((work && work->Stopped()) || !SortItems()) {
      items_.Clear();
      file_.Close();
      return kLogErrCancelled;
    }
  } else {
    writePos_ = AppendPosition(file_);
    if (writePos_ < file_.Size() && !file_.Truncate(writePos_)) writePos_ = file_.Size();
  }
  return kLogOk;
}

int TDSLog::ReopenShown() {
  fileName_ = shownBefore_->fileName;
  file_ = FileHandle(fileName_, FileHandle::Access::ReadWrite);
  if (!file_.IsOpen() || !file_.LockExclusive() || !ReadHeader()) {
    file_.Close();
    return kLogErrOpenRead;
  }
  items_ = std::move(shownBefore_->items);
  return kLogOk;
}

std::optional<WorkProgress> TDSLog::Work() {
  if (!OnWorkProgress) return std::nullopt;
  return std::optional<WorkProgress>(std::in_place, [this](int percent) {
    bool cancel = false;
    OnWorkProgress(this, percent, cancel);
    return !cancel;
  });
}

void TDSLog::CloseLog(bool destroying) {
  if (!destroying && open_ && openMode_ == logRead && OnWorkProgress)
    shownBefore_ = Shown{fileName_, std::move(items_)};
  else
    shownBefore_.reset();
  if (open_) {
    ReadHeader();
    header_.CloseTime = clock_();
    // The records are safe either way, but a log that could not be closed properly is worth a word.
    const bool written = WriteHeader();
    file_.Close();
    if (!written && !destroying && openMode_ == logWrite) Report(kLogErrWrite);
  }
  open_ = false;
  items_.Clear();
  if (!destroying) Fire(OnCloseLog, this);
}

bool TDSLog::ReadHeader() {
  const std::optional<TLogHeader> header = ReadLogHeader(file_);
  if (header) header_ = *header;
  return header.has_value();
}

bool TDSLog::WriteHeader() {
  const LogHeaderBytes bytes = EncodeHeader(header_);
  return file_.WriteAt(0, bytes.data(), bytes.size());
}

void TDSLog::Report(int code) {
  lastError_ = code;
  Fire(OnError, this, code, LogErrorText(code));
}

void TDSLog::WriteSensor(TSensorInfo* record) {
  if (!record || !open_) return;
  if (openMode_ != logWrite) {
    lastError_ = kLogErrAccessMode;
    return;
  }
  const TDateTime now = clock_();
  const std::string bytes = EncodeRecord(now, record->Correction, std::span(record->Rom).first(kLogRomWords),
                                         record->Name, record->Data);
  // A short write (a full disk) must not leave a torn record: the scan would stop there for good.
  bool written = file_.WriteAt(writePos_, bytes.data(), bytes.size());
  if (written) {
    ReadHeader();
    ++header_.RecordCount;
    written = WriteHeader();
    if (!written) {
      --header_.RecordCount;
      WriteHeader();
    }
  }
  if (!written) {
    file_.Truncate(writePos_);
    Report(kLogErrWrite);
    return;
  }
  writePos_ += static_cast<int64_t>(bytes.size());
  LimitSize(now);
  if (open_ && LogPeriodElapsed(logType_, header_.CreateTime, now)) Rename();
  lastError_ = kLogOk;
}

void TDSLog::LimitSize(TDateTime now) {
  if (file_.Size() <= int64_t{maxSize_} * 1024) return;
  std::string transferFile = fileName_;
  bool truncate = false;
  Fire(OnMaxSize, this, transferFile, truncate);
  if (!open_) return;
  const std::string target = Trim(transferFile);
  const bool elsewhere = UpperCase(target) != UpperCase(Trim(fileName_));
  if (elsewhere && truncate && MoveAside(target, now)) return;
  if (elsewhere && !TransferTo(target)) return;
  if (!truncate) return;
  // A log that cannot be cut keeps its records and goes on after them.
  if (!file_.Truncate(0)) {
    Report(kLogErrWrite);
    return;
  }
  header_ = {now, now, 0};
  if (!WriteHeader()) Report(kLogErrWrite);
  writePos_ = kLogHeaderSize;
}

bool TDSLog::MoveAside(const std::string& transferFile, TDateTime now) {
  // What may fail short of a rename is done first, on a file beside the log.
  const std::string freshName = fileName_ + ".~new";
  std::error_code ec;
  FileHandle fresh = CreateEmptyLog(freshName, now) ? HoldLogFile(freshName) : FileHandle();
  if (!fresh.IsOpen() || std::rename(fileName_.c_str(), transferFile.c_str()) != 0) {
    const bool elsewhere = fresh.IsOpen() && errno == EXDEV;
    fresh.Close();
    std::filesystem::remove(freshName, ec);
    if (!elsewhere) Report(kLogErrWrite);  // the log keeps its records and goes on after them
    return !elsewhere;
  }
  const int32_t records = header_.RecordCount;
  if (std::rename(freshName.c_str(), fileName_.c_str()) != 0) {
    fresh.Close();
    std::filesystem::remove(freshName, ec);
    if (std::rename(transferFile.c_str(), fileName_.c_str()) != 0) {
      // The full log cannot have its name back: it is handed over, and the log takes nothing until reopened.
      CloseLog(false);
      Fire(OnTransferFile, this, transferFile, records);
    }
    Report(kLogErrWrite);
    return true;
  }
  file_ = std::move(fresh);
  header_ = {now, now, 0};
  writePos_ = kLogHeaderSize;
  Fire(OnTransferFile, this, transferFile, records);
  return true;
}

bool TDSLog::TransferTo(const std::string& transferFile) {
  FileHandle copy = FileHandle::Create(transferFile, FileHandle::Creation::Replace);
  std::vector<uint8_t> buffer(size_t{1} << 20);
  const int64_t size = file_.Size();
  bool copied = copy.IsOpen() && size >= 0;
  for (int64_t pos = 0; copied && pos < size;) {
    const size_t n = file_.ReadAt(pos, buffer.data(), buffer.size());
    copied = n > 0 && copy.WriteAt(pos, buffer.data(), n);
    pos += static_cast<int64_t>(n);
  }
  copy.Close();
  if (!copied) {
    // A torn copy would be archived as if it were the log; keeping the records is worth more than the limit.
    std::error_code ec;
    std::filesystem::remove(transferFile, ec);
    Report(kLogErrWrite);
    return false;
  }
  Fire(OnTransferFile, this, transferFile, header_.RecordCount);
  return true;
}

bool TDSLog::IsLogFile(const std::string& path) {
  FileHandle file(path, FileHandle::Access::Read);
  return file.IsOpen() && file.LockExclusive() && ReadLogHeader(file);
}

void TDSLog::ClearLog() {
  const bool wasOpen = open_;
  if (wasOpen) CloseLog(false);
  std::error_code ec;
  std::filesystem::remove(fileName_, ec);
  if (wasOpen) OpenLog();
}

void TDSLog::Sort(int kind, bool ascending) {
  if (kind < kSortNewestFirst || kind > kSortCustom) return;
  const int kindBefore = sortKind_;
  const bool ascendingBefore = sortAscending_;
  sortKind_ = kind;
  sortAscending_ = ascending;
  Fire(OnSortBegin, this);
  cancelled_ = !SortItems();
  if (cancelled_) {
    sortKind_ = kindBefore;
    sortAscending_ = ascendingBefore;
  }
  Fire(OnSortEnd, this);
}

bool TDSLog::SortItems() {
  if (sortKind_ == kSortCustom && !OnCustomSortKey && OnCustomSort) {
    MergeSort(items_, [this](const LogItemEntry& a, const LogItemEntry& b) {
      int result = 0;
      OnCustomSort(this, items_.MakeItem(file_, a), items_.MakeItem(file_, b), sortAscending_, result);
      return (sortAscending_ ? result : -result) < 0;
    });
    return true;
  }
  std::function<double(const TLogItem&)> customKey;
  if (OnCustomSortKey)
    customKey = [this](const TLogItem& item) {
      double key = 0;
      OnCustomSortKey(this, item, sortAscending_, key);
      return key;
    };
  std::optional<WorkProgress> work = Work();
  return SortLogItems(items_, file_, sortKind_, sortAscending_, customKey, work ? &*work : nullptr,
                      CustomSortKeyReads);
}

std::vector<int16_t> TDSLog::ReadData(int64_t pos, int32_t count) const {
  std::vector<int16_t> data(static_cast<size_t>(std::clamp(count, 0, kLogMaxDataCount)));
  // The file, not open_: filter handlers read the words while the scan is still opening the log.
  if (file_.IsOpen()) ReadItemData(file_, pos, data);
  return data;
}

}  // namespace fw
