#include "log/MarkupText.h"

#include <cstdint>
#include <cstring>

namespace fw {

std::string MarkupEscape(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  AppendMarkupEscaped(escaped, text);
  return escaped;
}

namespace {

// Whether any of eight bytes is a markup character or a control character.
bool AnyToEscape(uint64_t block) {
  constexpr uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  const auto zeroIn = [](uint64_t x) { return (x - kOnes) & ~x & kHighs; };
  const uint64_t below20 = (block - 0x20 * kOnes) & ~block & kHighs;
  return (below20 | zeroIn(block ^ ('&' * kOnes)) | zeroIn(block ^ ('<' * kOnes)) |
          zeroIn(block ^ ('>' * kOnes)) | zeroIn(block ^ ('"' * kOnes))) != 0;
}

}  // namespace

void AppendMarkupEscaped(std::string& out, std::string_view text) {
  // Runs of characters that stay as they are go in whole, found eight bytes at a time where they can be.
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    uint64_t block;
    while (i + sizeof block <= text.size() &&
           (std::memcpy(&block, text.data() + i, sizeof block), !AnyToEscape(block)))
      i += sizeof block;
    if (i >= text.size()) break;
    const char c = text[i];
    const char* entity = c == '&'   ? "&amp;"
                         : c == '<' ? "&lt;"
                         : c == '>' ? "&gt;"
                         : c == '"' ? "&quot;"
                                    : nullptr;
    const bool control = static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
    if (!entity && !control) continue;
    out.append(text.substr(run, i - run));
    if (entity) out += entity;
    run = i + 1;
  }
  out.append(text.substr(run));
}

}  // namespace fw
