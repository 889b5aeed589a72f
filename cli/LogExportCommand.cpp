// log export: a measurement log as plain text, delimited text, HTML, a workbook or a document, with the
// content the log viewer writes, in the station folder's language and temperature unit.

#include <utility>

#include "cli/Command.h"
#include "cli/LogOptions.h"
#include "cli/StationOption.h"
#include "log/LogExport.h"
#include "log/LogSort.h"
#include "station/LanguageTraits.h"
#include "station/Languages.h"
#include "station/LogExportContent.h"
#include "station/Messages.h"
#include "station/SettingsStore.h"

namespace fw::cli {
namespace {

constexpr std::pair<const char*, TLogExportType> kForms[] = {
    {"txt", etTxt}, {"csv", etCSV}, {"html", etHTML}, {"xlsx", etXLS}, {"docx", etDOC}};

// The loaded items with the station's content, as a writer asks for them.
class ContentSource : public ExportSource {
 public:
  ContentSource(const ReadOnlyLog& log, const LogExportContent& content, TLogExportType type)
      : log_(log), content_(content), type_(type) {}

  bool HasItems() override { return log_.items.Count() > 0; }
  ExportRange Range() override { return {0, log_.items.Count()}; }
  TExportArray Header() override { return content_.Header(type_); }
  TExportArray Columns() override { return content_.Columns(type_); }
  const std::vector<std::string>& Cells(int index) override {
    const std::optional<TLogItem> item = log_.items.Item(log_.file, index);
    if (item)
      content_.Cells(type_, *item, cells_);
    else
      cells_.clear();
    return cells_;
  }
  void Progress(int) override {}

 private:
  const ReadOnlyLog& log_;
  const LogExportContent& content_;
  TLogExportType type_;
  std::vector<std::string> cells_;  // the strings of the item before, written over
};

constexpr std::pair<const char*, TextEncoding> kEncodings[] = {{"cp1251", TextEncoding::Cp1251},
                                                               {"utf-8", TextEncoding::Utf8}};

template <class Value, size_t N>
std::optional<Value> Named(const std::pair<const char*, Value> (&names)[N], const std::string& name) {
  for (const auto& [text, value] : names)
    if (name == text) return value;
  return std::nullopt;
}

// The period names the filter's ends where the options set them, the log's own times elsewhere.
ExportedLog Exported(const ReadOnlyLog& log, const Args& args, const LogSelection& selection) {
  ExportedLog exported{log.items.Count(), log.header.CreateTime, log.header.CloseTime};
  const TLogDateTime& window = selection.Window();
  if (args.Has("from")) exported.MinDate = window.GetMinDate();
  if (args.Has("to")) exported.MaxDate = window.GetMaxDate();
  if (args.Has("time-from")) exported.MinTime = window.GetMinTime();
  if (args.Has("time-to")) exported.MaxTime = window.GetMaxTime();
  return exported;
}

int Export(const std::vector<std::string>& words) {
  auto flags = LogFilterFlags();
  flags.insert("desc");
  const Args args(words, flags);
  const LogSelection selection(args);
  if (!args.Error().empty() || !selection.Error().empty())
    return Fail(args.Error().empty() ? selection.Error() : args.Error(), 2);
  const auto form = Named(kForms, args.Option("type", ""));
  if (!form || args.Positional().size() != 2) return FailUsage("log export");
  const auto encoding = Named(kEncodings, args.Option("encoding", "cp1251"));
  if (!encoding) return Fail("--encoding takes cp1251 or utf-8", 2);
  if (args.Has("encoding") && *form > etHTML) return Fail("--encoding is for txt, csv and html", 2);
  const auto sortText = args.Option("sort");
  const std::optional<int> kind = sortText ? ParseSortKind(*sortText) : kSortNewestFirst;
  if (!kind) return Fail(std::string("--sort: ") + kSortKindsText, 2);

  std::string error;
  const std::optional<StationPaths> paths = StationFolderOf(args, error);
  if (!paths) return Fail(error);
  const StationSettings settings = SettingsStore(*paths).Read();
  Languages languages(paths->LanguageFolders());
  languages.Choose(settings.Startup.Lang);
  const StationTexts texts(&languages);
  UseLanguageMonths(texts);

  auto log = OpenReadOnly(args.Positional()[0], selection, error);
  if (!log) return Fail(error);
  SortReadOnly(*log, *kind, !args.Has("desc"));
  const TTempFormat scale = settings.Measurement.TempFormat;
  const LogStatistics statistics = ComputeStatistics(log->items.Readings(), scale);
  const LogExportContent content(Exported(*log, args, selection), texts, scale, statistics);
  ContentSource source(*log, content, *form);
  const std::string& out = args.Positional()[1];
  if (!WriteExport(source, *form, out, *encoding))
    return Fail(log->items.Count() == 0 && *form <= etHTML ? "no records to export" : "cannot write " + out);
  return 0;
}

const CommandRegistration kExport(
    "log export",
    std::string(
        "--type txt|csv|html|xlsx|docx [--encoding cp1251|utf-8] [--sort KIND [--desc]] [--home DIR] ") +
        kLogFilterUsage + " FILE OUT",
    Export,
    {"  --encoding E    of txt, csv and html: cp1251, Windows-1251 with CR LF line ends as\n"
     "                  stations exchange them (unless given), or utf-8, UTF-8 with LF line\n"
     "                  ends as Linux tools read them."});

}  // namespace
}  // namespace fw::cli
