/*
 * Joins a list of strings into comma text and splits such text back into items. Splitting moves
 * one shared index through the text: each helper starts at it and leaves it just past what it
 * consumed.
 */
#include "log/CommaText.h"

#include <algorithm>

namespace fw {
namespace {

bool IsBlank(char c) {
  // The cast keeps bytes from 128 up, as in UTF-8 names, from counting as blanks where char is
  // signed.
  return static_cast<unsigned char>(c) <= ' ';
}

bool NeedsQuotes(std::string_view item) {
  return std::any_of(item.begin(), item.end(), [](char c) { return IsBlank(c) || c == '"' || c == ','; });
}

void SkipBlanks(std::string_view text, size_t& at) {
  while (at < text.size() && IsBlank(text[at]))
    ++at;
}

// From the opening quote to the closing one (or the end of the text); a doubled quote stands for one.
std::string TakeQuoted(std::string_view text, size_t& at) {
  std::string item;
  for (++at; at < text.size(); ++at) {
    if (text[at] != '"') {
      // Inside quotes blanks and commas are plain text: "a,""b" in quotes gives the item a,"b.
      item += text[at];
    } else if (at + 1 < text.size() && text[at + 1] == '"') {
      item += '"';
      ++at;
    } else {
      ++at;
      break;
    }
  }
  return item;
}

std::string TakeUnquoted(std::string_view text, size_t& at) {
  size_t start = at;
  while (at < text.size() && !IsBlank(text[at]) && text[at] != ',')
    ++at;
  return std::string(text.substr(start, at - start));
}

}  // namespace

std::string JoinCommaText(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) text += ',';
    if (!NeedsQuotes(items[i])) {
      text += items[i];
      continue;
    }
    text += '"';
    for (char c : items[i])
      text += c == '"' ? std::string("\"\"") : std::string(1, c);
    text += '"';
  }
  return text;
}

std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> items;
  size_t at = 0;
  SkipBlanks(text, at);
  while (at < text.size()) {
    // At a comma the unquoted branch takes nothing and yields an empty item, so a,,b gives three;
    // the comma step below then moves on.
    items.push_back(text[at] == '"' ? TakeQuoted(text, at) : TakeUnquoted(text, at));
    SkipBlanks(text, at);
    if (at < text.size() && text[at] == ',') {
      // The loop ends after a final comma, so the empty item behind it is added here: "a," gives a
      // and an empty string.
      if (at + 1 == text.size()) items.emplace_back();
      ++at;
      SkipBlanks(text, at);
    }
  }
  return items;
}

}  // namespace fw
