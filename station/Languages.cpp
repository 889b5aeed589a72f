#include "station/Languages.h"

#include <algorithm>
#include <memory>

#include "base/IniFile.h"
#include "base/Text.h"

namespace fw {
namespace fs = std::filesystem;

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// "#<decimal>" at value[i]: appends the character and moves past it; false for a code beyond Unicode.
bool TakeCode(std::string_view value, size_t& i, std::string& out) {
  uint32_t code = 0;
  for (++i; i < value.size() && IsDigit(value[i]); ++i) {
    code = code * 10 + static_cast<uint32_t>(value[i] - '0');
    if (code > 0x10FFFF) return false;
  }
  if (code >= 0xD800 && code <= 0xDFFF) return false;  // a lone surrogate is no character
  if (code < 256)
    out += Cp1251ToUtf8(std::string(1, static_cast<char>(code)));
  else
    AppendUtf8(out, code);
  return true;
}

bool CodeAt(std::string_view value, size_t i) {
  return i + 1 < value.size() && value[i] == '#' && IsDigit(value[i + 1]);
}

}  // namespace

std::optional<std::string> DecodeLanguageValue(std::string_view value) {
  size_t start = 0;
  while (CodeAt(value, start))
    for (++start; start < value.size() && IsDigit(value[start]);)
      ++start;
  bool quoted = start < value.size() && value[start] == '\'';

  std::string out;
  for (size_t i = 0; i < value.size();) {
    if (CodeAt(value, i)) {
      if (!TakeCode(value, i, out)) return std::nullopt;
    } else if (!quoted) {
      out += value[i++];
    } else if (value[i] == '\'') {
      for (++i;; ++i) {
        if (i >= value.size()) return std::nullopt;  // unmatched quote
        if (value[i] != '\'') {
          out += value[i];
        } else if (i + 1 < value.size() && value[i + 1] == '\'') {
          out += value[++i];
        } else {
          ++i;
          break;
        }
      }
    } else {
      return std::nullopt;  // text after a closing quote
    }
  }
  return out;
}

Languages::Languages(const std::vector<fs::path>& folders) {
  for (const fs::path& folder : folders) {
    std::vector<LanguageInfo> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      const fs::path& file = it->path();
      if (SameText(file.extension().string(), ".lng") && it->is_regular_file(error) &&
          Find(file.stem().string()) < 0)
        found.push_back({file.stem().string(), file});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    list_.insert(list_.end(), found.begin(), found.end());
  }
}

int Languages::Find(std::string_view name) const {
  std::string wanted = Trim(name);
  for (size_t i = 0; i < list_.size(); ++i)
    if (SameText(Trim(list_[i].name), wanted)) return static_cast<int>(i);
  return -1;
}

std::string Languages::Choose(std::string_view savedName) {
  if (list_.empty()) {
    UseBuiltInTexts();
    return "Русский";
  }
  SetCurrent(std::max(Find(savedName), 0));
  return list_[static_cast<size_t>(current_)].name;
}

bool Languages::SetCurrent(int index) {
  if (index < 0 || static_cast<size_t>(index) >= list_.size()) return false;
  current_ = index;
  inUse_ = std::make_shared<const IniFile>(list_[static_cast<size_t>(index)].file.string());
  return true;
}

void Languages::UseBuiltInTexts() {
  current_ = -1;
  inUse_.reset();
}

std::optional<std::string> Languages::Translated(std::string_view section, std::string_view key) const {
  if (!inUse_) return std::nullopt;
  auto value = inUse_->Value(section, key);
  if (!value) return std::nullopt;
  return DecodeLanguageValue(*value).value_or(std::string());
}

}  // namespace fw
