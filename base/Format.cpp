#include "base/Format.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "base/Text.h"

namespace fw {
namespace {

char LocaleDecimalSeparator() {
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (!loc) return '.';
  const char* radix = nl_langinfo_l(RADIXCHAR, loc);
  char sep = (radix && radix[0] && !radix[1]) ? radix[0] : '.';
  freelocale(loc);
  return sep;
}

char& Separator() {
  static char separator = LocaleDecimalSeparator();
  return separator;
}

std::string WithSeparator(std::string text) {
  char sep = DecimalSeparator();
  if (sep != '.')
    for (char& c : text)
      if (c == '.') c = sep;
  return text;
}

template <class... A>
std::string Printf(const char* pattern, A... args) {
  int n = std::snprintf(nullptr, 0, pattern, args...);
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  std::snprintf(out.data(), out.size() + 1, pattern, args...);
  return out;
}

// Fixed-point digits rounded half away from zero, as the station has always printed readings (-5.125 gives
// -5.13 at two decimals, where printf would round to even).
// With up to four decimals a value of a reasonable size times the power of ten is exact in a long double
// (64 bits of mantissa), so its rounding needs no digits printed: exports format millions of these.
std::optional<std::string> FixedDigitsExactly(double value, int decimals) {
  constexpr long double kPowers[] = {1, 10, 100, 1000, 10000};
  if (decimals > 4 || !(std::fabs(value) < 1e12)) return std::nullopt;
  const long double scaled = std::fabs(static_cast<long double>(value)) * kPowers[decimals];
  auto whole = static_cast<uint64_t>(scaled);
  if (scaled - static_cast<long double>(whole) >= 0.5L) ++whole;
  std::array<char, 24> digits;
  char* end = std::to_chars(digits.data(), digits.data() + digits.size(), whole).ptr;
  const auto printed = static_cast<int>(end - digits.data());
  std::string text;
  text.reserve(static_cast<size_t>(std::max(printed, decimals + 1) + 2));
  if (value < 0 && whole != 0) text += '-';
  if (printed <= decimals) text.append(static_cast<size_t>(decimals + 1 - printed), '0');
  text.append(digits.data(), end);
  if (decimals > 0) text.insert(text.end() - decimals, '.');
  return text;
}

std::string FixedDigits(double value, int decimals) {
  if (!std::isfinite(value)) return Printf("%f", value);
  if (std::optional<std::string> text = FixedDigitsExactly(value, decimals)) return *std::move(text);
  // to_chars prints the same digits as printf, several times faster.
  std::array<char, 400> digits;  // DBL_MAX has 309 integer digits; one place in front for a carry
  char* begin = digits.data() + 1;
  const auto printed = std::to_chars(begin, digits.data() + digits.size(), std::fabs(value),
                                     std::chars_format::fixed, decimals + 20);
  char* point = std::find(begin, printed.ptr, '.');
  char* cut = point + decimals + (decimals > 0 ? 1 : 0);
  bool up = point[decimals + 1] >= '5';
  for (char* c = cut; up && c-- > begin;) {
    if (*c == '.') continue;
    if (*c == '9') {
      *c = '0';
    } else {
      ++*c;
      up = false;
    }
  }
  if (up) *--begin = '1';
  const bool zero = std::all_of(begin, cut, [](char c) { return c == '0' || c == '.'; });
  std::string text;
  text.reserve(static_cast<size_t>(cut - begin) + 1);
  if (value < 0 && !zero) text += '-';
  text.append(begin, cut);
  return text;
}

// Digits of a non-negative integer part grouped by threes with blanks (the "n" conversion).
std::string GroupThousands(const std::string& fixed) {
  size_t start = fixed[0] == '-' ? 1 : 0;
  size_t end = fixed.find('.');
  if (end == std::string::npos) end = fixed.size();
  std::string out = fixed.substr(0, start);
  for (size_t i = start; i < end; ++i) {
    if (i > start && (end - i) % 3 == 0) out += ' ';
    out += fixed[i];
  }
  return out + fixed.substr(end);
}

// Delphi prints exponents with at least three digits: 1.5E+003.
std::string DelphiExponent(std::string text) {
  size_t e = text.find('E');
  if (e == std::string::npos || e + 2 > text.size()) return text;
  std::string digits = text.substr(e + 2);
  while (digits.size() < 3)
    digits.insert(digits.begin(), '0');
  return text.substr(0, e + 2) + digits;
}

struct Conversion {
  bool left = false;
  int width = -1;
  int precision = -1;
  char type = 0;
};

std::optional<std::string> Convert(const Conversion& conv, const FormatArg& arg) {
  switch (conv.type) {
    case 'd':
    case 'u':
    case 'x': {
      const auto* v = std::get_if<int64_t>(&arg);
      if (!v) return std::nullopt;
      std::string digits;
      if (conv.type == 'x')  // negative values print as 32-bit two's complement, as Delphi does
        digits = Printf("%llX", static_cast<unsigned long long>(*v < 0 ? static_cast<uint32_t>(*v)
                                                                       : static_cast<uint64_t>(*v)));
      else if (conv.type == 'u')
        digits = Printf("%llu", static_cast<unsigned long long>(static_cast<uint32_t>(*v)));
      else
        digits = Printf("%lld", static_cast<long long>(std::llabs(*v)));
      while (conv.precision > 0 && digits.size() < static_cast<size_t>(conv.precision))
        digits.insert(digits.begin(), '0');
      if (conv.type == 'd' && *v < 0) digits.insert(digits.begin(), '-');
      return digits;
    }
    case 'e':
    case 'f':
    case 'g':
    case 'n':
    case 'm': {
      const auto* v = std::get_if<double>(&arg);
      if (!v) return std::nullopt;
      if (conv.type == 'e')
        return WithSeparator(DelphiExponent(Printf("%.*E", conv.precision < 0 ? 14 : conv.precision, *v)));
      if (conv.type == 'g')
        return WithSeparator(Printf("%.*G", conv.precision < 0 ? 15 : conv.precision, *v));
      int decimals = conv.precision < 0 ? 2 : std::min(conv.precision, 18);
      std::string fixed = FixedDigits(*v, decimals);
      if (conv.type != 'f') fixed = GroupThousands(fixed);
      return WithSeparator(fixed);
    }
    case 's': {
      const auto* v = std::get_if<std::string>(&arg);
      if (!v) return std::nullopt;
      return conv.precision >= 0 ? Utf8Left(*v, static_cast<size_t>(conv.precision)) : *v;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

char DecimalSeparator() {
  return Separator();
}
void SetDecimalSeparator(char separator) {
  Separator() = separator;
}

std::string FormatFixed(double value, int decimals) {
  return WithSeparator(FixedDigits(value, std::clamp(decimals, 0, 18)));
}

std::optional<std::string> Format(std::string_view pattern, std::initializer_list<FormatArg> list) {
  std::vector<FormatArg> args(list);
  std::string out;
  size_t next = 0;
  auto number = [&](size_t& i, int& value) -> bool {  // digits or "*" taken from the arguments
    if (i < pattern.size() && pattern[i] == '*') {
      ++i;
      if (next >= args.size() || !std::holds_alternative<int64_t>(args[next])) return false;
      value = static_cast<int>(std::get<int64_t>(args[next++]));
      return true;
    }
    bool any = false;
    value = 0;
    while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') {
      value = std::min(value * 10 + (pattern[i++] - '0'), 100000);
      any = true;
    }
    if (!any) value = -1;
    return true;
  };
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      out += pattern[i];
      continue;
    }
    if (++i >= pattern.size()) return std::nullopt;
    if (pattern[i] == '%') {
      out += '%';
      continue;
    }
    Conversion conv;
    int first = -1;
    if (!number(i, first)) return std::nullopt;
    if (i < pattern.size() && pattern[i] == ':') {  // "%1:s" picks the argument by index
      if (first < 0) return std::nullopt;
      next = static_cast<size_t>(first);
      ++i;
      first = -1;
    }
    if (first < 0) {
      if (i < pattern.size() && pattern[i] == '-') {
        conv.left = true;
        ++i;
      }
      if (!number(i, conv.width)) return std::nullopt;
    } else {
      conv.width = first;
    }
    if (i < pattern.size() && pattern[i] == '.') {
      ++i;
      if (!number(i, conv.precision)) return std::nullopt;
      if (conv.precision < 0) conv.precision = 0;
    }
    if (i >= pattern.size() || next >= args.size()) return std::nullopt;
    conv.type = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
    auto text = Convert(conv, args[next++]);
    if (!text) return std::nullopt;
    size_t length = Utf8Length(*text);
    if (conv.width > 0 && length < static_cast<size_t>(conv.width)) {
      std::string pad(static_cast<size_t>(conv.width) - length, ' ');
      *text = conv.left ? *text + pad : pad + *text;
    }
    out += *text;
  }
  return out;
}

}  // namespace fw
