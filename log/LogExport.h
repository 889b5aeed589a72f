#pragma once
// TLogExport, the export part of the log: writes a range of the loaded items to a file as plain text,
// delimited text, HTML, a workbook or a document. The texts come from the log's export events
// (OnExportHeader, OnExportColumn, OnExportItem); the export itself reports through the other five.

#include <functional>
#include <string>

#include "log/ExportSource.h"
#include "log/LogItems.h"
#include "log/TextExport.h"
#include "net/Events.h"

namespace fw {

class TDSLog;

enum TLogExportType : int { etTxt, etCSV, etHTML, etXLS, etDOC };

using TExportColumnEvent = std::function<void(TObject* Sender, TExportArray& ExpArray)>;
// ExpArray comes in holding the cells of the item before (none for the first), so that a handler can write
// the new texts into strings whose memory is there already; a handler that leaves it empty answers none.
using TExportItemEvent = std::function<void(TObject* Sender, const TLogItem& Item, TExportArray& ExpArray)>;

// The writer of a form: plain text with separator " ", delimited text with ";", HTML (these three in
// `encoding`), workbook, document.
bool WriteExport(ExportSource& source, TLogExportType type, const std::string& fileName,
                 TextEncoding encoding = TextEncoding::Cp1251);

class TLogExport : public TObject {
 public:
  explicit TLogExport(TDSLog& log) : log_(log) {}

  std::string FileName;
  TLogExportType ExportType = etTxt;
  int iFrom = -1;  // negative: every item
  int iTo = 0;

  // Start, the writer, then Complete or Error, then End; true when the file was written.
  bool Execute();
  // iFrom negative: all items; otherwise iFrom to the smaller of iTo and the last item (empty below iFrom).
  ExportRange Range() const;
  // Before the k-th of n items: 100 / (n - 1) * k, truncated; a single item reports 100.
  static int ProgressPercent(int k, int n);

 private:
  TDSLog& log_;
};

}  // namespace fw
