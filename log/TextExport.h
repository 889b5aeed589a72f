#pragma once
// The text forms of an export: plain or delimited text (one line per header element, caption row and item,
// every piece followed by the separator) and HTML. Both are Windows-1251 lines ended by CR LF, streamed to
// the file as they are built.

#include <string>
#include <string_view>

#include "log/ExportSource.h"

namespace fw {

// False when the log has no items (no file then) or the file cannot be written.
bool WriteTextExport(ExportSource& source, const std::string& fileName, std::string_view separator);
bool WriteHtmlExport(ExportSource& source, const std::string& fileName);

}  // namespace fw
