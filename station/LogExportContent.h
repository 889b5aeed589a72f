#pragma once
// What the station writes into a log export: title, period, statistics, the header lines of each form, the
// column captions and the seven cells of an item. The log viewer and frostwarden-cli both answer the log's
// export events from here, so they write the same files. Also the viewer's reading of an item (its
// temperature in the display scale), the statistics over the shown items and the eleven filter flags.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/DSLog.h"
#include "log/ReadingRules.h"
#include "net/TmexConst.h"
#include "station/StationTexts.h"

namespace fw {

// The viewer's filter flags Option0..Option10: 0 ignore errors, 1 high alarm, 2 low alarm, 3 date, 4 time,
// 5 sensor name; the others are kept but filter nothing.
struct ViewerFilterFlags {
  std::array<bool, 11> Option{};

  TLogFilterOption LogOption() const;
  bool Filtered() const;  // any flag set
  ReadingFilterFlags Reading() const;
  // Sets the log's Option and Filtered from the flags and answers OnFilter with the error and alarm tests;
  // the dates, times and sensor name of the log's filter stay the caller's.
  void ApplyTo(TDSLog& log) const;
};

// Maximum, minimum and average of the valid readings in the display scale; -10000, 10000 and 0 when no
// reading is valid.
struct LogStatistics {
  double MaxTemp = -10000;
  double MinTemp = 10000;
  double AvgTemp = 0;
};

// The item's temperature in the display scale; an error value (-1000 or less) stays as it is.
double DisplayTemperature(const TLogItem& item, TTempFormat scale);
// From the readings the open's pass summed up (no second pass over the file).
LogStatistics ComputeStatistics(const ReadingSummary& readings, TTempFormat scale);
LogStatistics ComputeStatistics(const TDSLog& log, TTempFormat scale);

// What an export tells of its log: the number of items, the log's times and the ends of the filter window
// that applied (none where the log's own time stands).
struct ExportedLog {
  int Count = 0;
  double CreateTime = 0;
  double CloseTime = 0;
  std::optional<double> MinDate, MaxDate, MinTime, MaxTime;

  // The viewer's log: the date ends with Option3, the time ends with Option4, both only while filtered.
  static ExportedLog Of(TDSLog& log, const ViewerFilterFlags& flags);
};

// The captions of the viewer's list columns, translated where the language has them.
std::vector<std::string> LogColumnCaptions(const StationTexts& texts);
// The seven texts of an item as the viewer's list shows them: date, time, sensor, serial number, the
// temperature (with its correction when there is one), the high and the low limit; each followed by
// `terminator` for an export's cells.
inline constexpr size_t kLogItemTexts = 7;
std::vector<std::string> LogItemTexts(const TLogItem& item, TTempFormat scale,
                                      std::string_view terminator = {});
// The same into `texts`, whose strings keep their memory from the item before.
void LogItemTexts(const TLogItem& item, TTempFormat scale, std::string_view terminator,
                  std::vector<std::string>& texts);

class LogExportContent {
 public:
  LogExportContent(ExportedLog log, const StationTexts& texts, TTempFormat scale, LogStatistics statistics);

  // Answers the log's OnExportHeader, OnExportColumn and OnExportItem for its LogExport's type.
  void Attach(TDSLog& log) const;

  std::string Title() const;
  std::string Period() const;
  std::string Maximum() const;
  std::string Minimum() const;
  std::string Average() const;
  std::string CountLine() const;

  TExportArray Header(TLogExportType type) const;
  TExportArray Columns(TLogExportType type) const;
  // Seven cells, each ended by a tab for plain text and by a space for the other forms, written into
  // `cells`, whose strings keep their memory from the item before.
  void Cells(TLogExportType type, const TLogItem& item, std::vector<std::string>& cells) const;

 private:
  std::string Statistic(Msg kind, double value) const;
  // What ends each cell: a tab for plain text, a space for the other forms.
  static std::string_view CellTerminator(TLogExportType type);

  ExportedLog log_;
  const StationTexts& texts_;
  TTempFormat scale_;
  LogStatistics statistics_;
};

}  // namespace fw
