#pragma once
// The station's one measurement log and the answers to its events: where the log files live and what
// happens at the size limit (the full log handed over, to be packed into LOG/Archive in the background, and
// a new one begun). The log viewer reads through a log of its own, while the writer steps aside.

#include <functional>
#include <string>

#include "base/EventPump.h"
#include "log/DSLog.h"
#include "log/backup.h"
#include "station/RolloverArchiver.h"
#include "station/Settings.h"
#include "station/StationTexts.h"

namespace fw {

class LogHost {
 public:
  using Journal = std::function<void(const std::string& event, const std::string& extra)>;

  LogHost(const StationPaths& paths, const StationSettings::LogFileKeys& settings, const StationTexts& texts,
          EventPump& pump, Journal journal, TDSLog::Clock clock = Now);

  TDSLog Log;

  // Configures the log from the settings and opens it for writing.
  void Create();
  // After the options dialog: log type (when it differs), size limit and the no-write-error flag.
  void ApplySettings();
  // The system clock jumped: reopen, so the name follows the new date.
  void ClockChanged();
  // A log file holds one handle at a time: the writer closes while a viewer reads, and opens again after.
  void PauseWriting() { Log.SetOpen(false); }
  void ResumeWriting();
  // Where a log of this type lives in the folder of logs; `derived` is the name the log derived from its
  // type and the date.
  static std::string FileNameFor(const std::filesystem::path& logs, TLogType type,
                                 const std::string& derived);

  // The settings' compression for archives.
  TCompressionLevel CompressionLevel() const;
  // Returns once the logs handed over at the size limit are packed and journaled.
  void FinishArchiving(const std::function<bool()>& givenUp = {}) { archiver_.Finish(givenUp); }
  // The close: the packs that ended are journaled, and the logs not yet packed wait for the next start.
  void StopArchiving() { archiver_.Abandon(); }

  static TLogType LogTypeOf(int newNameGroup);

 private:
  void MaxSize(std::string& transferFile, bool& truncate);
  void TransferFile(const std::string& transferFile, int recordCount);
  void Archived(const RolloverArchiver::Outcome& outcome);

  const StationPaths& paths_;
  const StationSettings::LogFileKeys& settings_;
  const StationTexts& texts_;
  Journal journal_;
  RolloverArchiver archiver_;
};

}  // namespace fw
