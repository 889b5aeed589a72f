#include "base/Text.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace fw {
namespace {

// The upper half of Windows-1251 as code points, taken once from iconv; 0 where the code page has a hole.
struct Cp1251Table {
  std::array<char32_t, 128> toUnicode{};
  std::unordered_map<char32_t, unsigned char> fromUnicode;
  // The same for the code points below U+0460 (Latin-1 signs and Cyrillic), looked up directly.
  std::array<unsigned char, 0x460> fromLow{};

  unsigned char From(char32_t cp) const {
    if (cp < fromLow.size()) return fromLow[cp];
    const auto it = fromUnicode.find(cp);
    return it == fromUnicode.end() ? 0 : it->second;
  }

  Cp1251Table() {
    iconv_t cd = iconv_open("UTF-32LE", "CP1251");
    for (int i = 0; i < 128; ++i) {
      char in = static_cast<char>(0x80 + i);
      char32_t out = 0;
      char* inp = &in;
      size_t inLeft = 1;
      char* outp = reinterpret_cast<char*>(&out);
      size_t outLeft = sizeof out;
      if (cd != reinterpret_cast<iconv_t>(-1) && iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1)) {
        toUnicode[i] = out;
        fromUnicode.emplace(out, static_cast<unsigned char>(0x80 + i));
        if (out < fromLow.size()) fromLow[out] = static_cast<unsigned char>(0x80 + i);
      }
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
};

const Cp1251Table& Table() {
  static const Cp1251Table table;
  return table;
}

// Decodes one UTF-8 character at text[i]; malformed bytes come back as U+FFFD, one byte each.
char32_t NextCodePoint(std::string_view text, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b = byte(i);
  int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (extra == 0) {
    ++i;
    return b;
  }
  if (extra < 0 || i + extra >= text.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  return cp;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Cp1251ToUtf8(std::string_view bytes) {
  const auto& table = Table();
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      char32_t cp = table.toUnicode[b - 0x80];
      AppendUtf8(out, cp ? cp : 0xFFFD);
    }
  }
  return out;
}

std::string Utf8ToCp1251(std::string_view text, bool* lossless) {
  std::string out;
  out.reserve(text.size());
  AppendCp1251(out, text, lossless);
  return out;
}

void AppendCp1251(std::string& out, std::string_view text, bool* lossless) {
  const auto& table = Table();
  bool exact = true;
  // A character takes at most as many bytes in the code page as in UTF-8.
  const size_t start = out.size();
  out.resize(start + text.size());
  char* to = out.data() + start;
  for (size_t i = 0; i < text.size();) {
    // Exported lines are mostly ASCII: eight bytes at a time while they are.
    uint64_t block;
    if (i + sizeof block <= text.size() &&
        (std::memcpy(&block, text.data() + i, sizeof block), (block & 0x8080808080808080) == 0)) {
      std::memcpy(to, &block, sizeof block);
      to += sizeof block;
      i += sizeof block;
      continue;
    }
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      *to++ = text[i++];
      continue;
    }
    const char32_t cp = NextCodePoint(text, i);
    if (cp < 0x80) {
      *to++ = static_cast<char>(cp);
    } else if (const unsigned char byte = table.From(cp)) {
      *to++ = static_cast<char>(byte);
    } else {
      *to++ = '?';
      exact = false;
    }
  }
  out.resize(static_cast<size_t>(to - out.data()));
  if (lossless) *lossless = exact;
}

std::string Trim(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  size_t b = 0, e = text.size();
  while (b < e && blank(text[b]))
    ++b;
  while (e > b && blank(text[e - 1]))
    --e;
  return std::string(text.substr(b, e - b));
}

namespace {

char32_t UpperOf(char32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 32;
  if (cp >= 0x430 && cp <= 0x44F) return cp - 0x20;  // а..я
  if (cp >= 0x450 && cp <= 0x45F) return cp - 0x50;  // ѐ..џ
  return cp;
}

char32_t LowerOf(char32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  if (cp >= 0x410 && cp <= 0x42F) return cp + 0x20;  // А..Я
  if (cp >= 0x400 && cp <= 0x40F) return cp + 0x50;  // Ѐ..Џ
  return cp;
}

std::string MapCodePoints(std::string_view text, char32_t (*map)(char32_t)) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();)
    AppendUtf8(out, map(NextCodePoint(text, i)));
  return out;
}

}  // namespace

std::string UpperCase(std::string_view text) {
  return MapCodePoints(text, UpperOf);
}

std::string LowerCase(std::string_view text) {
  return MapCodePoints(text, LowerOf);
}

bool SameText(std::string_view a, std::string_view b) {
  return UpperCase(a) == UpperCase(b);
}

size_t Utf8Length(std::string_view text) {
  return static_cast<size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Utf8Left(std::string_view text, size_t count) {
  size_t i = 0;
  for (size_t n = 0; n < count && i < text.size(); ++n)
    NextCodePoint(text, i);
  return std::string(text.substr(0, i));
}

}  // namespace fw
