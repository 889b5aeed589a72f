#include "station/LogExportContent.h"

#include "base/Format.h"
#include "tests/log/ExportFixture.h"

namespace fw::test {
namespace {

using Lines = std::vector<std::string>;

class LogExportContentTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    SetDecimalSeparator('.');
  }
  LogExportContent Content(TTempFormat scale = tfCelsius, ViewerFilterFlags flags = {}) {
    return LogExportContent(ExportedLog::Of(log, flags), texts, scale, ComputeStatistics(log, scale));
  }
  // 21.5, an error reading (status -300), -5.25 with a correction of 1.5 and its low limit at 0.
  void OpenThreeReadings() {
    OpenLog({{"Подвал", B20(21.5)}, {"Чердак", B20(0, 30, 5, -300)}, {"Улица", B20(-6.75, 30, 0), 1.5}});
  }
  std::string Day(double value) const { return FormatDateTime("dd mmmm yyyy", value); }

  StationTexts texts;
};

TEST_F(LogExportContentTest, StatisticsCountValidReadingsInTheDisplayScale) {
  OpenThreeReadings();
  const LogStatistics celsius = ComputeStatistics(log, tfCelsius);
  EXPECT_DOUBLE_EQ(celsius.MaxTemp, 21.5);
  EXPECT_DOUBLE_EQ(celsius.MinTemp, -5.25);
  EXPECT_DOUBLE_EQ(celsius.AvgTemp, 8.125);
  EXPECT_DOUBLE_EQ(ComputeStatistics(log, tfFarenheit).MaxTemp, 70.7);
  EXPECT_DOUBLE_EQ(DisplayTemperature(*log.Items(1), tfKelvin), -1300);  // errors stay error values

  OpenLog({{"Чердак", B20(0, 30, 5, -300)}});
  const LogStatistics none = ComputeStatistics(log, tfCelsius);
  EXPECT_EQ(none.MaxTemp, -10000);
  EXPECT_EQ(none.MinTemp, 10000);
  EXPECT_EQ(none.AvgTemp, 0);
}

TEST_F(LogExportContentTest, CommonPiecesUseTheCatalogue) {
  OpenThreeReadings();
  const LogExportContent content = Content();
  EXPECT_EQ(content.Title(), "FROSTWARDEN1.1 (лог-файл)");
  EXPECT_EQ(content.Period(), "C " + Day(Start()) + "  по " + Day(Start() + 1) + " ");
  EXPECT_EQ(content.Maximum(), "Максимальная температура: 21.500°C");
  EXPECT_EQ(content.Minimum(), "Минимальная температура: -5.250°C");
  EXPECT_EQ(content.Average(), "Средняя температура: 8.125°C");
  EXPECT_EQ(content.CountLine(), "Кол-во записей-3");

  texts.lookup = [](std::string_view section, std::string_view key, std::string_view fallback) {
    if (section == "TLogObjForm" && key == "Caption") return std::string("Log File");
    if (section == "Messages" && key == MessageDefault(Msg::Temperature).key)
      return std::string("Temperature");
    if (section == "Messages" && key == MessageDefault(Msg::Highest).key) return std::string("Highest");
    return std::string(fallback);
  };
  EXPECT_EQ(content.Title(), "FROSTWARDEN1.1 (log file)");
  EXPECT_EQ(content.Maximum(), "Highest temperature: 21.500°C");
}

// The period takes the filter's dates and times only while the log is filtered by them.
TEST_F(LogExportContentTest, PeriodFollowsTheDateAndTimeFilter) {
  OpenThreeReadings();
  TLogDateTime& window = log.Filter().LogDateTime();
  window.SetMinDate(EncodeDate(2024, 4, 1));
  window.SetMaxDate(EncodeDate(2024, 6, 1));
  window.SetMinTime(EncodeTime(9, 0, 0));
  window.SetMaxTime(EncodeTime(18, 30, 0));
  ViewerFilterFlags flags;
  flags.Option[3] = flags.Option[4] = true;
  flags.ApplyTo(log);
  const std::string created = Day(log.CreateTime()), closed = Day(log.CloseTime());
  EXPECT_EQ(Content(tfCelsius, flags).Period(),
            "C " + Day(EncodeDate(2024, 4, 1)) + " 09:00:00 по " + Day(EncodeDate(2024, 6, 1)) + " 18:30:00");
  log.SetFiltered(false);
  EXPECT_EQ(Content(tfCelsius, flags).Period(), "C " + created + "  по " + closed + " ");
  flags.Option[4] = false;
  flags.ApplyTo(log);
  EXPECT_EQ(Content(tfCelsius, flags).Period(),
            "C " + Day(EncodeDate(2024, 4, 1)) + "  по " + Day(EncodeDate(2024, 6, 1)) + " ");
}

TEST_F(LogExportContentTest, HeaderArraysByType) {
  OpenThreeReadings();
  const LogExportContent content = Content();
  const std::string title = content.Title(), period = content.Period(), max = content.Maximum(),
                    min = content.Minimum(), avg = content.Average(), count = content.CountLine();
  EXPECT_EQ(content.Header(etTxt),
            (Lines{title, period, " ", max, min, avg, count, " ",
                   "Дата Время Датчик Серийный номер Температура Макс.t  Мин.t ", " "}));
  EXPECT_EQ(content.Header(etCSV), std::nullopt);
  EXPECT_EQ(
      content.Header(etHTML),
      (Lines{"<p align=center> <B>" + title + "</B>", "<br> <B>" + period + "</B>", "<br>", "<br>" + max,
             "<br>" + min, "<br>" + avg, "<br>" + count, "<p align=center><a href=#0>Начало</a>"}));
  EXPECT_EQ(content.Header(etXLS), (Lines{"Инфо", "Данные", title, period, max, min, avg, count}));
  EXPECT_EQ(content.Header(etDOC), (Lines{title, period, max, min, avg, count, " ", "Данные"}));
  const Lines captions = {"Дата", "Время", "Датчик", "Серийный номер", "Температура", "Макс.t ", "Мин.t"};
  EXPECT_EQ(content.Columns(etTxt), std::nullopt);
  for (TLogExportType type : {etCSV, etHTML, etXLS, etDOC})
    EXPECT_EQ(content.Columns(type), captions);
}

// Catalogue texts are outside input in HTML: a translation cannot inject markup.
TEST_F(LogExportContentTest, HtmlHeaderEscapesCatalogueTexts) {
  OpenThreeReadings();
  texts.lookup = [](std::string_view, std::string_view key, std::string_view fallback) {
    return key == MessageDefault(Msg::Top).key ? std::string("<script>top</script>") : std::string(fallback);
  };
  EXPECT_EQ(Content().Header(etHTML)->back(),
            "<p align=center><a href=#0>&lt;script&gt;top&lt;/script&gt;</a>");
}

// Each item's cells are written over the last item's, as an export hands them from item to item.
TEST_F(LogExportContentTest, SevenCellsWithTheirTerminators) {
  OpenThreeReadings();
  const TLogItem item = *log.Items(2);
  Lines cells;
  Content().Cells(etTxt, item, cells);
  EXPECT_EQ(cells, (Lines{"01.05.2024\t", "10:02:00\t", "Улица\t", item.Sensor->SerialText + "\t",
                          "-5.250°C (1.50 °C)\t", "30°C\t", "0°C\t"}));
  Content(tfFarenheit).Cells(etHTML, item, cells);
  EXPECT_EQ(cells[4], "22.550°F (2.70 °F) ");
  Content(tfFarenheit).Cells(etCSV, item, cells);
  EXPECT_EQ(cells[5], "86°F ");
  Content().Cells(etDOC, *log.Items(1), cells);
  EXPECT_EQ(cells.size(), kLogItemTexts);
  EXPECT_EQ(cells[4], FormatTemperature(tfCelsius, 3, -1300) + " ");  // the status message, nothing left over
}

// The correction is a difference of degrees in every scale: 1.5 °C is 2.70 °F, not 34.70 °F.
TEST_F(LogExportContentTest, CorrectionIsExportedAsADifference) {
  OpenLog({{"Плюс", B20(20, 30, 0), 1.5}, {"Минус", B20(20, 30, 0), -0.5}, {"Ноль", B20(20, 30, 0)}});
  struct Case {
    TTempFormat scale;
    int item;
    std::string cell;
  };
  const Case cases[] = {
      {tfCelsius, 0, "21.500°C (1.50 °C)\t"},
      {tfCelsius, 1, "19.500°C (-0.50 °C)\t"},
      {tfCelsius, 2, "20.000°C\t"},
      {tfFarenheit, 0, "70.700°F (2.70 °F)\t"},
      {tfFarenheit, 1, "67.100°F (-0.90 °F)\t"},
      {tfFarenheit, 2, "68.000°F\t"},
      {tfKelvin, 0, "294.650°K (1.50 °K)\t"},
      {tfKelvin, 1, "292.650°K (-0.50 °K)\t"},
      {tfKelvin, 2, "293.150°K\t"},
  };
  Lines cells;
  for (const Case& c : cases) {
    Content(c.scale).Cells(etTxt, *log.Items(c.item), cells);
    EXPECT_EQ(cells[4], c.cell) << c.scale << " item " << c.item;
  }
}

TEST_F(LogExportContentTest, FilterFlagsMakeTheLogOption) {
  struct Case {
    std::vector<int> set;
    TLogFilterOption option;
  };
  const Case cases[] = {
      {{}, 0}, {{0}, lfoUser}, {{1, 2}, lfoUser}, {{3, 4}, lfoDate | lfoTime}, {{5}, lfoSensorName}, {{8}, 0},
  };
  for (const Case& c : cases) {
    ViewerFilterFlags flags;
    for (int i : c.set)
      flags.Option[static_cast<size_t>(i)] = true;
    EXPECT_EQ(flags.LogOption(), c.option);
    EXPECT_EQ(flags.Filtered(), !c.set.empty());
  }
}

// "Low alarm" alone keeps exactly the readings at or below their low limit whose status is positive.
TEST_F(LogExportContentTest, AlarmFlagsFilterTheLog) {
  OpenLog(
      {{"Ниже", B20(-2, 30, 0)}, {"Норма", B20(12)}, {"Ошибка", B20(-2, 30, 0, -300)}, {"Выше", B20(31)}});
  ViewerFilterFlags flags;
  flags.Option[2] = true;
  flags.ApplyTo(log);
  ASSERT_EQ(log.Count(), 1);
  EXPECT_EQ(log.Items(0)->Sensor->Name, "Ниже");
  flags.Option = {};
  flags.Option[0] = true;  // ignore errors
  flags.ApplyTo(log);
  EXPECT_EQ(log.Count(), 3);
}

// The station's files: delimited text of two items is three lines; plain text opens with ten header lines.
TEST_F(LogExportContentTest, StationExportsHaveTheirLines) {
  OpenLog(2);
  const LogExportContent content = Content();
  content.Attach(log);
  ASSERT_TRUE(Export(etCSV, Path("out.csv")));
  const Lines csv = ReadLines(Path("out.csv"));
  ASSERT_EQ(csv.size(), 3u);
  EXPECT_EQ(csv[0], "Дата;Время;Датчик;Серийный номер;Температура;Макс.t ;Мин.t;");
  EXPECT_EQ(csv[1],
            "01.05.2024 ;10:00:00 ;Датчик 1 ;" + log.Items(0)->Sensor->SerialText + " ;0.000°C ;30°C ;5°C ;");

  ASSERT_TRUE(Export(etTxt, Path("out.txt")));
  const Lines txt = ReadLines(Path("out.txt"));
  ASSERT_EQ(txt.size(), 12u);
  EXPECT_EQ(txt[0], content.Title());
  for (size_t blank : {2, 7, 9})
    EXPECT_EQ(txt[blank], " ");
  EXPECT_EQ(txt[10].rfind("01.05.2024\t 10:00:00\t Датчик 1\t ", 0), 0u) << txt[10];
  EXPECT_EQ(txt[11].rfind("01.05.2024\t 10:01:00\t Датчик 2\t ", 0), 0u) << txt[11];
}

}  // namespace
}  // namespace fw::test
