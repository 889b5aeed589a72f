#pragma once
// The station's one measurement log and the answers to its events: where the log files live, what happens
// at the size limit (the full log handed over, to be packed into LOG/Archive in the background, and a new
// one begun), and the temporary files this needs. The log viewer reads through a log of its own and reuses
// the rest.

#include <functional>
#include <string>

#include "base/EventPump.h"
#include "log/DSLog.h"
#include "log/TempFile.h"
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
  ~LogHost();

  TDSLog Log;
  TTempFile Temp;

  // Configures the log from the settings and opens it for writing.
  void Create();
  // After the options dialog: log type (when it differs), size limit and the no-write-error flag.
  void ApplySettings();
  // The system clock jumped: reopen, so the name follows the new date.
  void ClockChanged();
  // A log file holds one handle at a time: the writer closes while a viewer reads, and opens again after.
  void PauseWriting() { Log.SetOpen(false); }
  void ResumeWriting();
  // Where a log of this type lives; `derived` is the name the log derived from its type and the date.
  std::string FileNameFor(TLogType type, const std::string& derived) const;

  // The settings' compression for archives.
  TCompressionLevel CompressionLevel() const;
  // Returns once the logs handed over at the size limit are packed and journaled.
  void FinishArchiving(const std::function<bool()>& givenUp = {}) { archiver_.Finish(givenUp); }
  // The close: the packs that ended are journaled, and the logs not yet packed wait for the next start.
  void StopArchiving() { archiver_.Abandon(); }
  // Removes this station's temporary files except the one a viewer shows.
  void DeleteTemporaryFiles(const std::string& shown = {});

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
