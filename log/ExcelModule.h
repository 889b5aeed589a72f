#pragma once
// The workbook form of an export: Office Open XML written through libxlsxwriter in its constant-memory mode,
// so rows go to disk as they are written. Sheet 1 (named after header element 0, or "Страница1" without a
// header) holds header elements 2 and up, one per row; sheet 2 (named after element 1) the column captions
// and one row per item. Rows beyond a sheet's capacity continue on sheets named "<sheet 2> 2", "<sheet 2> 3"
// and so on, each opening with the caption row.

#include <string>

#include "log/ExportSource.h"

namespace fw {

inline constexpr int kWorkbookMaxRows = 1048576;

// False when the workbook cannot be created or saved.
bool WriteWorkbook(ExportSource& source, const std::string& fileName, int rowsPerSheet = kWorkbookMaxRows);

}  // namespace fw
