#pragma once
// The log viewer's filter as command options, for every command that reads a log:
// --from DATE --to DATE (yyyy-mm-dd or dd.mm.yyyy), --time-from HH:MM:SS --time-to HH:MM:SS, --name NAME,
// --no-errors --high --low.

#include <optional>
#include <set>
#include <string>

#include "cli/Command.h"
#include "log/FileHandle.h"
#include "log/LogFileHeader.h"
#include "log/LogFilter.h"
#include "log/LogFormat.h"
#include "log/LogItems.h"
#include "log/ReadingRules.h"

namespace fw::cli {

inline constexpr const char* kLogFilterUsage =
    "[--from DATE] [--to DATE] [--time-from HH:MM:SS] [--time-to HH:MM:SS] [--name NAME] [--no-errors] "
    "[--high] [--low]";

// The flags among the filter options, to merge with a command's own.
std::set<std::string> LogFilterFlags();

class LogSelection {
 public:
  explicit LogSelection(const Args& args);
  // What was wrong with the options, empty when nothing.
  const std::string& Error() const { return error_; }
  // Loads the records of `file` that the options accept, in file order.
  void Load(const FileHandle& file, LogItemList& items) const;
  // The date and time window; an end no option set stays wide open.
  const TLogDateTime& Window() const { return filter_.LogDateTime(); }

 private:
  using Parser = std::optional<TDateTime> (*)(const std::string&);
  // One end of the date or time window; a missing option leaves that end open.
  void Limit(const Args& args, const char* name, Parser parse, const char* form,
             void (TLogDateTime::*set)(double), double fallback);

  TLogFilter filter_;
  ReadingFilterFlags flags_;
  std::string error_;
};

// A log opened for reading only: no lock, no CloseTime written back.
struct ReadOnlyLog {
  FileHandle file;
  TLogHeader header;
  LogItemList items;
};

// The records of `path` that the selection accepts, in file order; nullopt with `error` set otherwise.
std::optional<ReadOnlyLog> OpenReadOnly(const std::string& path, const LogSelection& selection,
                                        std::string& error);

// Sort kinds by name (newest, datetime, date, time, serial, name, family, temperature) or number 0..7; kind
// 7 orders by temperature with errors last.
inline constexpr const char* kSortKindsText =
    "one of newest, datetime, date, time, serial, name, family, temperature (or 0..7)";
std::optional<int> ParseSortKind(const std::string& text);
void SortReadOnly(ReadOnlyLog& log, int kind, bool ascending);

}  // namespace fw::cli
