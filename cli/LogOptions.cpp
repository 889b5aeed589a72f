#include "cli/LogOptions.h"

#include <cstdio>

#include "base/DateTime.h"
#include "base/Text.h"
#include "log/DSLog.h"
#include "log/LogSort.h"

namespace fw::cli {
namespace {

std::optional<TDateTime> ParseDate(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3 &&
      std::sscanf(text.c_str(), "%d.%d.%d%c", &d, &m, &y, &tail) != 3)
    return std::nullopt;
  if (!IsValidDate(y, m, d)) return std::nullopt;
  return EncodeDate(y, m, d);
}

std::optional<TDateTime> ParseTime(const std::string& text) {
  int h = 0, m = 0, s = 0;
  char tail = 0;
  const int fields = std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &s, &tail);
  if ((fields != 2 && fields != 3) || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
    return std::nullopt;
  return EncodeTime(h, m, s);
}

constexpr const char* kSortNames[] = {"newest", "datetime", "date",   "time",
                                      "serial", "name",     "family", "temperature"};

constexpr const char* kDateForm = "a date (yyyy-mm-dd or dd.mm.yyyy)";
constexpr const char* kTimeForm = "a time (HH:MM:SS)";

}  // namespace

std::set<std::string> LogFilterFlags() {
  return {"no-errors", "high", "low"};
}

LogSelection::LogSelection(const Args& args) : filter_(Now(), {}) {
  TLogFilterOption option = 0;
  if (args.Has("from") || args.Has("to")) {
    option |= lfoDate;
    Limit(args, "from", ParseDate, kDateForm, &TLogDateTime::SetMinDate, EncodeDate(1, 1, 1));
    Limit(args, "to", ParseDate, kDateForm, &TLogDateTime::SetMaxDate, EncodeDate(9999, 12, 31));
  }
  if (args.Has("time-from") || args.Has("time-to")) {
    option |= lfoTime;
    Limit(args, "time-from", ParseTime, kTimeForm, &TLogDateTime::SetMinTime, 0);
    Limit(args, "time-to", ParseTime, kTimeForm, &TLogDateTime::SetMaxTime, EncodeTime(23, 59, 59, 999));
  }
  if (auto name = args.Option("name")) {
    option |= lfoSensorName;
    if (Utf8Length(*name) > kLogNameSize) error_ = "--name: at most 30 characters";
    filter_.SetSensorName(*name);
  }
  flags_ = {args.Has("no-errors"), args.Has("high"), args.Has("low")};
  if (flags_.IgnoreErrors || flags_.High || flags_.Low) option |= lfoUser;
  filter_.SetOption(option);
}

void LogSelection::Limit(const Args& args, const char* name, Parser parse, const char* form,
                         void (TLogDateTime::*set)(double), double fallback) {
  auto text = args.Option(name);
  auto value = text ? parse(*text) : fallback;
  if (!value && error_.empty()) error_ = std::string("--") + name + ": not " + form + ": " + *text;
  (filter_.LogDateTime().*set)(value.value_or(fallback));
}

void LogSelection::Load(const FileHandle& file, LogItemList& items) const {
  items.Load(file, filter_.Test(true, [&](const TLogRecord& rec, int64_t pos) {
    std::vector<int16_t> data(static_cast<size_t>(rec.DataCount));
    ReadItemData(file, pos, data);
    return AcceptReading(flags_, rec.Family(), data, rec.Correction, true);
  }));
}

std::optional<ReadOnlyLog> OpenReadOnly(const std::string& path, const LogSelection& selection,
                                        std::string& error) {
  ReadOnlyLog log{FileHandle(path, FileHandle::Access::Read), {}, {}};
  if (!log.file.IsOpen()) {
    error = path + ": " + LogErrorText(kLogErrOpenRead);
    return std::nullopt;
  }
  const std::optional<TLogHeader> header = ReadLogHeader(log.file);
  if (!header) {
    error = path + ": " + LogErrorText(kLogErrNotLog);
    return std::nullopt;
  }
  log.header = *header;
  selection.Load(log.file, log.items);
  return log;
}

std::optional<int> ParseSortKind(const std::string& text) {
  for (int kind = kSortNewestFirst; kind <= kSortCustom; ++kind)
    if (text == kSortNames[kind] || text == std::to_string(kind)) return kind;
  return std::nullopt;
}

void SortReadOnly(ReadOnlyLog& log, int kind, bool ascending) {
  SortLogItems(
      log.items, log.file, kind, ascending,
      [ascending](const TLogItem& item) { return TemperatureSortKey(item, ascending); }, nullptr,
      SortKeyReads::Reading);
}

}  // namespace fw::cli
