// log info|dump: a measurement log's summary and its records, read without changing the file.

#include <cstdio>
#include <iostream>
#include <optional>

#include "base/DateTime.h"
#include "base/Text.h"
#include "cli/Command.h"
#include "cli/LogOptions.h"
#include "log/DSLog.h"
#include "log/ReadingRules.h"

namespace fw::cli {
namespace {

std::string Number(const char* pattern, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, value);
  return buf;
}

// RFC 4180: fields with a comma, a quote or a line break go in quotes, quotes doubled.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text)
    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

std::string Padded(const std::string& text, size_t width) {
  const size_t length = Utf8Length(text);
  return text + std::string(length < width ? width - length : 1, ' ');
}

void PrintCsv(const TLogItem& item) {
  std::string words;
  for (int16_t word : item.Data)
    words += (words.empty() ? "" : " ") + std::to_string(word);
  const double t = ItemTemperature(item);
  std::cout << item.Position << ',' << Number("%.17g", item.DateTime) << ',' << CsvField(item.Sensor->Name)
            << ',' << item.Sensor->SerialText << ',' << Family(*item.Sensor) << ','
            << Number("%.17g", item.Correction) << ',' << item.DataCount << ',' << words << ','
            << Number(t > -kReadingOffset ? "%.4f" : "%.17g", t) << '\n';
}

void PrintRow(const TLogItem& item) {
  std::cout << FormatDateTime("dd.mm.yyyy hh:nn:ss", item.DateTime) << "  " << Padded(item.Sensor->Name, 31)
            << item.Sensor->SerialText << "  " << FormatTemperature(tfCelsius, 3, ItemTemperature(item))
            << '\n';
}

int Info(const std::vector<std::string>& words) {
  const Args args(words, LogFilterFlags());
  const LogSelection selection(args);
  if (!args.Error().empty() || !selection.Error().empty())
    return Fail(args.Error().empty() ? selection.Error() : args.Error(), 2);
  if (args.Positional().size() != 1) return Fail("usage: log info FILE", 2);
  std::string error;
  auto log = OpenReadOnly(args.Positional()[0], selection, error);
  if (!log) return Fail(error);
  std::cout << "signature: DSLOG1.0\ncreate_time: "
            << FormatDateTime("yyyy-mm-dd hh:nn:ss", log->header.CreateTime)
            << "\nclose_time: " << FormatDateTime("yyyy-mm-dd hh:nn:ss", log->header.CloseTime)
            << "\nrecord_count: " << log->header.RecordCount << "\nitems: " << log->items.Count()
            << "\nsize: " << log->file.Size() << '\n';
  return 0;
}

int Dump(const std::vector<std::string>& words) {
  auto flags = LogFilterFlags();
  flags.insert({"csv", "desc"});
  const Args args(words, flags);
  const LogSelection selection(args);
  if (!args.Error().empty() || !selection.Error().empty())
    return Fail(args.Error().empty() ? selection.Error() : args.Error(), 2);
  if (args.Positional().size() != 1) return Fail("usage: log dump [--csv] [--sort KIND [--desc]] FILE", 2);
  const auto sortText = args.Option("sort");
  const auto kind = sortText ? ParseSortKind(*sortText) : std::nullopt;
  if (sortText && !kind) return Fail(std::string("--sort: ") + kSortKindsText, 2);
  std::string error;
  auto log = OpenReadOnly(args.Positional()[0], selection, error);
  if (!log) return Fail(error);
  if (kind) SortReadOnly(*log, *kind, !args.Has("desc"));
  const bool csv = args.Has("csv");
  std::cout << (csv ? "position,datetime,name,serial,family,correction,datacount,data,temperature_c\n"
                    : "date       time      " + Padded("sensor", 31) + "serial            temperature\n");
  for (int i = 0; i < log->items.Count(); ++i) {
    const TLogItem item = *log->items.Item(log->file, i);
    csv ? PrintCsv(item) : PrintRow(item);
  }
  return std::cout.good() ? 0 : Fail("cannot write the output");
}

const CommandRegistration kInfo("log info", std::string(kLogFilterUsage) + " FILE", Info);
const CommandRegistration kDump("log dump",
                                std::string("[--csv] [--sort KIND [--desc]] ") + kLogFilterUsage + " FILE",
                                Dump);

}  // namespace
}  // namespace fw::cli
