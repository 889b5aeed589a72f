#include "station/LogExportContent.h"

#include "base/DateTime.h"
#include "base/Format.h"
#include "base/Text.h"
#include "log/MarkupText.h"
#include "station/TextRegistry.h"

namespace fw {

namespace {

// The list's columns in order, translated by the language files.
constexpr std::array<TextDefault, 7> kColumnCaptions{{
    {"TLogObjForm", "LogView.Column0.Caption", "Дата"},
    {"TLogObjForm", "LogView.Column1.Caption", "Время"},
    {"TLogObjForm", "LogView.Column2.Caption", "Датчик"},
    {"TLogObjForm", "LogView.Column3.Caption", "Серийный номер"},
    {"TLogObjForm", "LogView.Column4.Caption", "Температура"},
    {"TLogObjForm", "LogView.Column5.Caption", "Макс.t "},
    {"TLogObjForm", "LogView.Column6.Caption", "Мин.t"},
}};
const TextTableRegistration kRegistered(kColumnCaptions);

}  // namespace

TLogFilterOption ViewerFilterFlags::LogOption() const {
  TLogFilterOption option = 0;
  if (Option[0] || Option[1] || Option[2]) option |= lfoUser;
  if (Option[3]) option |= lfoDate;
  if (Option[4]) option |= lfoTime;
  if (Option[5]) option |= lfoSensorName;
  return option;
}

bool ViewerFilterFlags::Filtered() const {
  for (bool flag : Option)
    if (flag) return true;
  return false;
}

ReadingFilterFlags ViewerFilterFlags::Reading() const {
  return {Option[0], Option[1], Option[2]};
}

void ViewerFilterFlags::ApplyTo(TDSLog& log) const {
  log.OnFilter = [&log, reading = Reading()](TObject*, const TLogRecord& rec, int64_t pos, bool& accept) {
    accept = AcceptReading(reading, rec.Family(), log.ReadData(pos, rec.DataCount), rec.Correction, accept);
  };
  log.Filter().SetOption(LogOption());
  log.SetFiltered(Filtered());
}

double DisplayTemperature(const TLogItem& item, TTempFormat scale) {
  const double celsius = ItemTemperature(item);
  return celsius <= -kReadingOffset ? celsius : ConvertTemperature(tfCelsius, scale, celsius);
}

LogStatistics ComputeStatistics(const ReadingSummary& readings, TTempFormat scale) {
  // The scale's conversion keeps the order, so the extremes stay the very values the items show.
  LogStatistics statistics;
  if (readings.Valid == 0) return statistics;
  statistics.MaxTemp = ConvertTemperature(tfCelsius, scale, readings.Highest);
  statistics.MinTemp = ConvertTemperature(tfCelsius, scale, readings.Lowest);
  statistics.AvgTemp =
      ConvertTemperature(tfCelsius, scale, readings.Sum / static_cast<double>(readings.Valid));
  return statistics;
}

LogStatistics ComputeStatistics(const TDSLog& log, TTempFormat scale) {
  return ComputeStatistics(log.ItemList().Readings(), scale);
}

ExportedLog ExportedLog::Of(TDSLog& log, const ViewerFilterFlags& flags) {
  ExportedLog exported{log.Count(), log.CreateTime(), log.CloseTime()};
  const TLogDateTime& window = log.Filter().LogDateTime();
  if (flags.Option[3] && log.GetFiltered()) {
    exported.MinDate = window.GetMinDate();
    exported.MaxDate = window.GetMaxDate();
  }
  if (flags.Option[4] && log.GetFiltered()) {
    exported.MinTime = window.GetMinTime();
    exported.MaxTime = window.GetMaxTime();
  }
  return exported;
}

std::vector<std::string> LogColumnCaptions(const StationTexts& texts) {
  std::vector<std::string> captions;
  for (const TextDefault& caption : kColumnCaptions)
    captions.push_back(texts.Text(caption));
  return captions;
}

LogExportContent::LogExportContent(ExportedLog log, const StationTexts& texts, TTempFormat scale,
                                   LogStatistics statistics)
    : log_(log), texts_(texts), scale_(scale), statistics_(statistics) {}

void LogExportContent::Attach(TDSLog& log) const {
  const TLogExport& exporter = log.LogExport();
  log.OnExportHeader = [this, &exporter](TObject*, TExportArray& lines) {
    lines = Header(exporter.ExportType);
  };
  log.OnExportColumn = [this, &exporter](TObject*, TExportArray& lines) {
    lines = Columns(exporter.ExportType);
  };
  log.OnExportItem = [this, &exporter](TObject*, const TLogItem& item, TExportArray& cells) {
    if (!cells) cells.emplace();
    Cells(exporter.ExportType, item, *cells);
  };
}

std::string LogExportContent::Title() const {
  return "FROSTWARDEN1.1 (" + LowerCase(texts_.Text("TLogObjForm", "Caption", "Лог-файл")) + ")";
}

std::string LogExportContent::Period() const {
  auto end = [](std::optional<double> date, std::optional<double> time, double logTime) {
    return FormatDateTime("dd mmmm yyyy", date.value_or(logTime)) + " " +
           (time ? FormatDateTime("hh:nn:ss", *time) : std::string());
  };
  return texts_.Message(Msg::PeriodFrom) + " " + end(log_.MinDate, log_.MinTime, log_.CreateTime) + " " +
         texts_.Message(Msg::PeriodTo) + " " + end(log_.MaxDate, log_.MaxTime, log_.CloseTime);
}

std::string LogExportContent::Statistic(Msg kind, double value) const {
  return texts_.Message(kind) + " " + LowerCase(texts_.Message(Msg::Temperature)) + ": " +
         FormatTemperature(scale_, 3, value);
}

std::string LogExportContent::Maximum() const {
  return Statistic(Msg::Highest, statistics_.MaxTemp);
}

std::string LogExportContent::Minimum() const {
  return Statistic(Msg::Lowest, statistics_.MinTemp);
}

std::string LogExportContent::Average() const {
  return Statistic(Msg::Average, statistics_.AvgTemp);
}

std::string LogExportContent::CountLine() const {
  return texts_.Message(Msg::RecordCount) + "-" + std::to_string(log_.Count);
}

TExportArray LogExportContent::Header(TLogExportType type) const {
  switch (type) {
    case etTxt: {
      std::string captions;
      for (const std::string& caption : LogColumnCaptions(texts_))
        captions += caption + " ";
      return {{Title(), Period(), " ", Maximum(), Minimum(), Average(), CountLine(), " ", captions, " "}};
    }
    case etCSV:
      return std::nullopt;
    case etHTML:  // markup around texts that come from outside
      return {{"<p align=center> <B>" + MarkupEscape(Title()) + "</B>",
               "<br> <B>" + MarkupEscape(Period()) + "</B>", "<br>", "<br>" + MarkupEscape(Maximum()),
               "<br>" + MarkupEscape(Minimum()), "<br>" + MarkupEscape(Average()),
               "<br>" + MarkupEscape(CountLine()),
               "<p align=center><a href=#0>" + MarkupEscape(texts_.Message(Msg::Top)) + "</a>"}};
    case etXLS:
      return {{"Инфо", "Данные", Title(), Period(), Maximum(), Minimum(), Average(), CountLine()}};
    case etDOC:
      return {{Title(), Period(), Maximum(), Minimum(), Average(), CountLine(), " ", "Данные"}};
  }
  return std::nullopt;
}

TExportArray LogExportContent::Columns(TLogExportType type) const {
  if (type == etTxt) return std::nullopt;
  return LogColumnCaptions(texts_);
}

void LogItemTexts(const TLogItem& item, TTempFormat scale, std::string_view terminator,
                  std::vector<std::string>& texts) {
  const double t = DisplayTemperature(item, scale);
  std::string temperature = FormatTemperature(scale, 3, t);
  const double correction = ConvertDifference(tfCelsius, scale, item.Correction);
  if (correction != 0)
    temperature +=
        Format(" (%2.2f %s)", {correction, std::string("\u00B0") + UnitLetter(scale)}).value_or("");
  const auto [high, low] = LimitsInUnit(item.Data, scale);
  // An export formats millions of these: each text goes into the string the item before left, whose
  // memory it reuses.
  texts.resize(kLogItemTexts);
  size_t next = 0;
  const auto add = [&](std::string_view text) {
    std::string& ended = texts[next++];
    ended.assign(text).append(terminator);
  };
  add(FormatDateTime("dd.mm.yyyy", item.DateTime));
  add(FormatDateTime("hh:nn:ss", item.DateTime));
  add(item.Sensor->Name);
  add(item.Sensor->SerialText);
  add(temperature);
  add(FormatTemperature(scale, 0, high));
  add(FormatTemperature(scale, 0, low));
}

std::vector<std::string> LogItemTexts(const TLogItem& item, TTempFormat scale, std::string_view terminator) {
  std::vector<std::string> texts;
  LogItemTexts(item, scale, terminator, texts);
  return texts;
}

std::string_view LogExportContent::CellTerminator(TLogExportType type) {
  return type == etTxt ? "\t" : " ";
}

void LogExportContent::Cells(TLogExportType type, const TLogItem& item,
                             std::vector<std::string>& cells) const {
  LogItemTexts(item, scale_, CellTerminator(type), cells);
}

}  // namespace fw
