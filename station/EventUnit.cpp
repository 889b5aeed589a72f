#include "station/EventUnit.h"

#include <algorithm>

#include "base/FileIo.h"
#include "base/Text.h"

namespace fw {
namespace {

std::string OnOneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return text;
}

std::string Doubled(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '>') out += '>';
  }
  return out;
}

std::string Undoubled(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '>' && i + 1 < text.size() && text[i + 1] == '>') ++i;
  }
  return out;
}

}  // namespace

std::string EventLine(const EventEntry& entry) {
  return Utf8ToCp1251("[" + OnOneLine(entry.Date) + "]" + Doubled(OnOneLine(entry.Event)) + ">" +
                      OnOneLine(entry.Extra));
}

std::optional<EventEntry> ParseEventLine(std::string_view line) {
  size_t open = line.find('[');
  if (open == std::string_view::npos) return std::nullopt;
  size_t close = line.find(']', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view rest = line.substr(close + 1);

  // The scan stops before the last character: a line always ends with the separator or the extra text.
  std::string_view event = rest.substr(0, rest.empty() ? 0 : rest.size() - 1);
  std::string_view extra;
  for (size_t i = 0; i + 1 < rest.size(); ++i) {
    if (rest[i] != '>') continue;
    if (rest[i + 1] == '>') {
      ++i;
      continue;
    }
    event = rest.substr(0, i);
    extra = rest.substr(i + 1);
    break;
  }
  return EventEntry{Cp1251ToUtf8(line.substr(open + 1, close - open - 1)), Cp1251ToUtf8(Undoubled(event)),
                    Cp1251ToUtf8(extra)};
}

std::vector<EventEntry> ParseEventFile(std::string_view bytes, size_t limit) {
  std::vector<EventEntry> entries;
  while (!bytes.empty() && entries.size() < limit) {
    size_t end = bytes.find_first_of("\r\n");  // CR LF, LF or CR alone
    if (auto entry = ParseEventLine(bytes.substr(0, end))) entries.push_back(std::move(*entry));
    if (end == std::string_view::npos) break;
    size_t next = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    bytes.remove_prefix(next);
  }
  return entries;
}

void EventLog::Add(std::string date, std::string event, std::string extra) {
  if (entries_.size() >= MaxElement) entries_.pop_back();
  entries_.push_front({std::move(date), std::move(event), std::move(extra)});
  Fire(OnChange, this);
}

void EventLog::Clear() {
  entries_.clear();
  Fire(OnChange, this);
}

bool EventLog::LoadFromFile(const std::string& path) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) return false;
  std::vector<EventEntry> entries = ParseEventFile(*bytes, MaxElement);
  entries_.assign(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
  Fire(OnChange, this);
  return true;
}

bool EventLog::SaveToFile(const std::string& path) const {
  std::string bytes;
  for (const EventEntry& entry : entries_)
    bytes += EventLine(entry) + "\r\n";
  return WriteFileAtomically(path, bytes);
}

}  // namespace fw
