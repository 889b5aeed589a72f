#pragma once
// The text forms of an export: plain or delimited text (one line per header element, caption row and item,
// every piece followed by the separator) and HTML, streamed to the file as they are built.

#include <string>
#include <string_view>

#include "log/ExportSource.h"

namespace fw {

// Windows-1251 lines ended by CR LF, as stations exchange them, or UTF-8 lines ended by LF, as Linux tools
// read them.
enum class TextEncoding { Cp1251, Utf8 };

// False when the log has no items (no file then) or the file cannot be written.
bool WriteTextExport(ExportSource& source, const std::string& fileName, std::string_view separator,
                     TextEncoding encoding = TextEncoding::Cp1251);
bool WriteHtmlExport(ExportSource& source, const std::string& fileName,
                     TextEncoding encoding = TextEncoding::Cp1251);

}  // namespace fw
