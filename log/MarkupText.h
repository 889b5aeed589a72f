#pragma once
// Outside text (sensor names, captions, catalogue texts) made safe to put into HTML or XML markup.

#include <string>
#include <string_view>

namespace fw {

// & < > and " become entities; control characters other than tab, line feed and carriage return, which
// markup cannot carry, are left out.
std::string MarkupEscape(std::string_view text);
// The same appended to `out`.
void AppendMarkupEscaped(std::string& out, std::string_view text);

}  // namespace fw
