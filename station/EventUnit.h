#pragma once
// The event journal: the newest 1000 station events, kept in "Data/event.dat" as lines
// "[date]event>extra" in Windows-1251, with every ">" of the event text doubled.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/Events.h"

namespace fw {

struct EventEntry {
  std::string Date;
  std::string Event;
  std::string Extra;
  bool operator==(const EventEntry&) const = default;
};

// One "event.dat" line (UTF-8 in, Windows-1251 out, without the line end). A line break inside a text
// becomes a blank, since it would cut the entry in two.
std::string EventLine(const EventEntry& entry);
// One line as read from the file (Windows-1251); nullopt for a line the journal skips.
std::optional<EventEntry> ParseEventLine(std::string_view line);
// Every entry of a whole file, in file order, at most `limit` of them.
std::vector<EventEntry> ParseEventFile(std::string_view bytes, size_t limit);

class EventLog : public TObject {
 public:
  static constexpr size_t MaxElement = 1000;

  // Inserts at the top; when full, the oldest entry goes first.
  void Add(std::string date, std::string event, std::string extra);
  void Clear();
  size_t Count() const { return entries_.size(); }
  // 0 is the newest; nullptr out of range.
  const EventEntry* Items(size_t index) const { return index < entries_.size() ? &entries_[index] : nullptr; }
  // Newest first.
  const std::deque<EventEntry>& Entries() const { return entries_; }

  // Replaces the list by the file's entries (the newest MaxElement of them); a file that cannot be opened
  // leaves the list as it was and gives false.
  bool LoadFromFile(const std::string& path);
  // Newest first, CR LF after each line, replacing the file atomically; false when that failed.
  bool SaveToFile(const std::string& path) const;

  TNotifyEvent OnChange;

 private:
  std::deque<EventEntry> entries_;
};

}  // namespace fw
