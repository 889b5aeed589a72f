#include "log/LogExport.h"

#include <algorithm>

#include "log/DSLog.h"
#include "log/ExcelModule.h"
#include "log/WordModule.h"

namespace fw {

namespace {

// The writers' questions answered by the log's events; an event that is not assigned answers "nothing".
class LogEventSource : public ExportSource {
 public:
  LogEventSource(TLogExport& exporter, TDSLog& log)
      : exporter_(exporter), log_(log), window_(log.ReadingWindow()) {}

  bool HasItems() override { return log_.Count() > 0; }
  ExportRange Range() override { return exporter_.Range(); }
  TExportArray Header() override { return Ask(log_.OnExportHeader); }
  TExportArray Columns() override { return Ask(log_.OnExportColumn); }
  const std::vector<std::string>& Cells(int index) override {
    const std::optional<TLogItem> item = log_.Items(index, window_);
    if (item && log_.OnExportItem)
      log_.OnExportItem(&log_, *item, cells_);  // over the cells of the item before
    else
      cells_.reset();
    if (!cells_) cells_.emplace();
    return *cells_;
  }
  void Progress(int k) override {
    if (log_.OnExportProgress)
      log_.OnExportProgress(&exporter_, TLogExport::ProgressPercent(k, Range().Count));
  }

 private:
  TExportArray Ask(const TExportColumnEvent& event) {
    TExportArray lines;
    Fire(event, &log_, lines);
    return lines;
  }

  TLogExport& exporter_;
  TDSLog& log_;
  ReadWindow window_;
  TExportArray cells_;  // kept from item to item, see TExportItemEvent
};

}  // namespace

ExportRange TLogExport::Range() const {
  const int count = log_.Count();
  if (iFrom < 0) return {0, count};
  return {iFrom, std::max(0, std::min(iTo, count - 1) - iFrom + 1)};
}

int TLogExport::ProgressPercent(int k, int n) {
  if (n <= 1) return 100;
  return static_cast<int>(100.0 / (n - 1) * k);
}

bool TLogExport::Execute() {
  Fire(log_.OnExportStart, this);
  LogEventSource source(*this, log_);
  const bool written = WriteExport(source, ExportType, FileName);
  if (written)
    Fire(log_.OnExportComplete, this);
  else
    Fire(log_.OnExportError, this, nullptr, 0, std::string());
  Fire(log_.OnExportEnd, this);
  return written;
}

bool WriteExport(ExportSource& source, TLogExportType type, const std::string& fileName,
                 TextEncoding encoding) {
  switch (type) {
    case etTxt:
      return WriteTextExport(source, fileName, " ", encoding);
    case etCSV:
      return WriteTextExport(source, fileName, ";", encoding);
    case etHTML:
      return WriteHtmlExport(source, fileName, encoding);
    case etXLS:
      return WriteWorkbook(source, fileName);
    case etDOC:
      return WriteDocument(source, fileName);
  }
  return false;
}

}  // namespace fw
