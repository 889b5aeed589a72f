#include "station/LogHost.h"

#include <filesystem>
#include <system_error>

namespace fw {

namespace fs = std::filesystem;

namespace {
constexpr const char* kUserLogName = "temperature.log";
}  // namespace

LogHost::LogHost(const StationPaths& paths, const StationSettings::LogFileKeys& settings,
                 const StationTexts& texts, EventPump& pump, Journal journal, TDSLog::Clock clock)
    : Log(std::move(clock)),
      paths_(paths),
      settings_(settings),
      texts_(texts),
      journal_(std::move(journal)),
      archiver_(pump, [this](const RolloverArchiver::Outcome& outcome) { Archived(outcome); }) {
  Log.OnFilenameQuery = [this](TObject*, TLogType type, std::string& name) {
    name = FileNameFor(paths_.Logs(), type, name);
  };
  Log.OnMaxSize = [this](TObject*, std::string& transfer, bool& truncate) { MaxSize(transfer, truncate); };
  Log.OnTransferFile = [this](TObject*, const std::string& file, int count) { TransferFile(file, count); };
}

TLogType LogHost::LogTypeOf(int newNameGroup) {
  return newNameGroup >= ltEveryDay && newNameGroup <= ltEveryYear ? TLogType(newNameGroup) : ltUser;
}

void LogHost::Create() {
  archiver_.AddLeftovers(paths_.Logs().string(), CompressionLevel());
  Log.SetLogType(LogTypeOf(settings_.NewNameGroup));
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

std::string LogHost::FileNameFor(const fs::path& logs, TLogType type, const std::string& derived) {
  std::error_code ec;
  fs::create_directories(logs, ec);
  return (logs / (type == ltUser ? std::string(kUserLogName) : derived)).string();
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

}  // namespace fw
