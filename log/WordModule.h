#pragma once
// The document form of an export: a WordprocessingML document zipped through libzip. One centred paragraph
// per header element (the first large, bold and underlined, the last small and plain, the others bold), then
// one table: the column captions in bold underlined row 1 and one right-aligned row per item. The document's
// text is generated while libzip compresses it, so even a million rows never sit in memory.

#include <string>

#include "log/ExportSource.h"

namespace fw {

// False when the document cannot be saved.
bool WriteDocument(ExportSource& source, const std::string& fileName);

}  // namespace fw
