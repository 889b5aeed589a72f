#include "station/LogHost.h"

#include <filesystem>
#include <system_error>

#include "base/Text.h"

namespace fw {

namespace fs = std::filesystem;

namespace {
constexpr const char* kUserLogName = "temperature.log";
constexpr const char* kTempPrefix = "TLF";
constexpr const char* kTempExtension = "~fw";
}  // namespace

LogHost::LogHost(const StationPaths& paths, const StationSettings::LogFileKeys& settings,
                 const StationTexts& texts, EventPump& pump, Journal journal, TDSLog::Clock clock)
    : Log(std::move(clock)),
      paths_(paths),
      settings_(settings),
      texts_(texts),
      journal_(std::move(journal)),
      archiver_(pump, [this](const RolloverArchiver::Outcome& outcome) { Archived(outcome); }) {
  Temp.SetTempDir(tdTemp);
  Temp.SetPrefix(kTempPrefix);
  Temp.SetExtension(kTempExtension);
  Log.OnFilenameQuery = [this](TObject*, TLogType type, std::string& name) {
    name = FileNameFor(type, name);
  };
  Log.OnMaxSize = [this](TObject*, std::string& transfer, bool& truncate) { MaxSize(transfer, truncate); };
  Log.OnTransferFile = [this](TObject*, const std::string& file, int count) { TransferFile(file, count); };
}

LogHost::~LogHost() {
  DeleteTemporaryFiles();
}

TLogType LogHost::LogTypeOf(int newNameGroup) {
  return newNameGroup >= ltEveryDay && newNameGroup <= ltEveryYear ? TLogType(newNameGroup) : ltUser;
}

void LogHost::Create() {
  archiver_.AddLeftovers(paths_.Logs().string(), CompressionLevel());
  Log.SetLogType(LogTypeOf(settings_.NewNameGroup));
  Temp.GenerateName();
  Log.SetMaxSize(settings_.MaxSize1);
  Log.SetNoWriteError(settings_.NoWErr);
  Log.SetOpenMode(logWrite);
  Log.SetOpen(true);
}

void LogHost::ApplySettings() {
  const TLogType type = LogTypeOf(settings_.NewNameGroup);
  if (type != Log.GetLogType()) Log.SetLogType(type);
  Log.SetMaxSize(settings_.MaxSize1);
  Log.SetNoWriteError(settings_.NoWErr);
}

void LogHost::ClockChanged() {
  if (!Log.GetOpen()) return;
  Log.SetOpen(false);
  Log.SetOpen(true);
}

void LogHost::ResumeWriting() {
  if (!Log.GetOpen()) Log.SetOpen(true);
}

std::string LogHost::FileNameFor(TLogType type, const std::string& derived) const {
  std::error_code ec;
  fs::create_directories(paths_.Logs(), ec);
  return (paths_.Logs() / (type == ltUser ? std::string(kUserLogName) : derived)).string();
}

void LogHost::MaxSize(std::string& transferFile, bool& truncate) {
  if (!settings_.MaxSizeChk1) return;
  journal_(texts_.Message(Msg::LogSizeExceeded), "> " + std::to_string(settings_.MaxSize1) + "Kb");
  if (settings_.Archive) {
    // Beside the log, where it is renamed at once and where the next start finds it if this run ends first.
    transferFile = RolloverArchiver::HandOverName(Log.GetFileName());
    std::error_code ec;
    fs::create_directories(fs::path(Log.GetFileName()).parent_path() / "Archive", ec);
  }
  truncate = true;
}

void LogHost::TransferFile(const std::string& transferFile, int recordCount) {
  if (settings_.Archive) archiver_.Add(transferFile, Log.GetFileName(), CompressionLevel(), recordCount);
}

void LogHost::Archived(const RolloverArchiver::Outcome& outcome) {
  const std::string name = fs::path(outcome.archive).filename().string();
  if (outcome.code == 0)
    journal_(texts_.Message(Msg::LogArchiveCreated), name);
  else
    journal_(texts_.Message(Msg::Error), name + ": " + TBackupFile::ErrorText(outcome.code) + " (" +
                                             fs::path(outcome.kept).filename().string() + ")");
}

TCompressionLevel LogHost::CompressionLevel() const {
  const int level = settings_.CompMethod;
  return level >= clFastest && level <= clMax ? TCompressionLevel(level) : clMax;
}

void LogHost::DeleteTemporaryFiles(const std::string& shown) {
  const std::string suffix = UpperCase(std::string(kTempPrefix) + "." + kTempExtension);
  const fs::path folder = fs::path(Temp.FileName()).parent_path();
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = UpperCase(it->path().filename().string());
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    std::error_code ignored;
    if (!shown.empty() && fs::equivalent(it->path(), shown, ignored)) continue;
    fs::remove(it->path(), ignored);
  }
}

}  // namespace fw
