#pragma once
// Workbooks and documents read back by an independent reader (openpyxl, python-docx) through
// office_readback.py, which prints one line per sheet, cell, width, paragraph and table cell.

#include <string>
#include <vector>

namespace fw::test {

// False when python3-openpyxl or python3-docx is missing: a test then skips with that reason.
bool OfficeReadersInstalled();

struct OfficeReading {
  int status = 0;  // the reader's exit status: not 0 when it could not read the file
  std::vector<std::string> lines;
  std::vector<std::string> widths;  // "width A 12.5": apart, since they are estimates
  std::string output;               // all it printed, for a failure's message
};

// kind: "xlsx" or "docx".
OfficeReading ReadOfficeFile(const std::string& kind, const std::string& path);

}  // namespace fw::test
