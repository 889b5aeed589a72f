// The language value decoder on arbitrary text: it must never crash or hang, and any text put in quotes
// (with doubled quotes) decodes back to itself.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "station/Languages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  fw::DecodeLanguageValue(text);

  std::string quoted = "'";
  for (char c : text) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  quoted += '\'';
  auto decoded = fw::DecodeLanguageValue(quoted);
  if (!decoded || *decoded != text) std::abort();
  return 0;
}
