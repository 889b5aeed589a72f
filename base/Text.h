#pragma once
// Text at the file boundary (Windows-1251 on disk, UTF-8 in memory) and the few text rules the station uses.

#include <string>
#include <string_view>

namespace fw {

std::string Cp1251ToUtf8(std::string_view bytes);
// Characters without a Windows-1251 form become '?'; *lossless (when given) tells whether any did.
std::string Utf8ToCp1251(std::string_view text, bool* lossless = nullptr);
// The same appended to `out`, for writers that build their output piece by piece.
void AppendCp1251(std::string& out, std::string_view text, bool* lossless = nullptr);

// Surrounding blanks and control characters, as the station's trim removes them.
std::string Trim(std::string_view text);
// Upper or lower case for Latin and Cyrillic letters; other characters pass unchanged.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);
// Number of characters (code points) in UTF-8 text.
size_t Utf8Length(std::string_view text);
// The first `count` characters of UTF-8 text.
std::string Utf8Left(std::string_view text, size_t count);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace fw
