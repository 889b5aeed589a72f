// The workbook and the document read back by an independent reader.

#include <clocale>

#include "ExportFixture.h"
#include "log/ExcelModule.h"
#include "tests/support/OfficeReader.h"

namespace fw::test {
namespace {

using Lines = std::vector<std::string>;

class OfficeExportTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    if (!OfficeReadersInstalled()) GTEST_SKIP() << "python3-openpyxl or python3-docx is not installed";
  }

  // The reader's lines; widths apart, since they are estimates.
  Lines ReadBack(const std::string& kind, const std::string& path, Lines* widths = nullptr) {
    OfficeReading reading = ReadOfficeFile(kind, path);
    EXPECT_EQ(reading.status, 0) << reading.output;
    if (widths) *widths = reading.widths;
    return reading.lines;
  }

  void UseOfficeTexts(std::vector<std::string> header) {
    log.OnExportHeader = [header](TObject*, TExportArray& lines) { lines = header; };
    log.OnExportColumn = [](TObject*, TExportArray& lines) { lines = {{"Время", "Датчик", "t"}}; };
    log.OnExportItem = [](TObject*, const TLogItem& item, TExportArray& cells) {
      cells = {{FormatDateTime("hh:nn ", item.DateTime), item.Sensor->Name + " ",
                std::to_string(item.Data[0]) + " "}};
    };
  }
};

TEST_F(OfficeExportTest, WorkbookHasInfoAndDataSheetsWithFontsAndBorders) {
  OpenNamed({"Подвал", "Чердак <1>"});
  UseOfficeTexts(
      {"Инфо", "Данные", "FROSTWARDEN1.1 (лог-файл)", "C 01 мая 2024 по 02 мая 2024", "Средняя", "Кол-во"});
  ASSERT_TRUE(Export(etXLS, Path("out.xlsx")));
  Lines widths;
  const Lines expected = {
      "sheet Инфо",
      "A1 Arial 14 b medium/medium/medium/thin |FROSTWARDEN1.1 (лог-файл)|",
      "A2 Arial 12 b medium/medium/thin/thin |C 01 мая 2024 по 02 мая 2024|",
      "A3 Arial 10 - medium/medium/thin/thin |Средняя|",
      "A4 Arial 10 - medium/medium/thin/medium |Кол-во|",
      "sheet Данные",
      "A1 Arial 10 b medium/-/medium/thin |Время|",
      "B1 Arial 10 b -/-/medium/thin |Датчик|",
      "C1 Arial 10 b -/medium/medium/thin |t|",
      "A2 Arial 8 - medium/-/thin/thin |10:00 |",
      "B2 Arial 8 - -/-/thin/thin |Подвал |",
      "C2 Arial 8 - -/medium/thin/thin |0 |",
      "A3 Arial 8 - medium/-/thin/medium |10:01 |",
      "B3 Arial 8 - -/-/thin/medium |Чердак <1> |",
      "C3 Arial 8 - -/medium/thin/medium |16 |",
  };
  EXPECT_EQ(ReadBack("xlsx", Path("out.xlsx"), &widths), expected);
  ASSERT_EQ(widths.size(), 4u);  // the info column and the three data columns, fitted to their longest text
  EXPECT_GT(std::stod(widths[0].substr(8)), 30);
  EXPECT_LT(std::stod(widths[3].substr(8)), std::stod(widths[2].substr(8)));
}

TEST_F(OfficeExportTest, WorkbookNumbersKeepThePointOnADesktopWithADecimalComma) {
  OpenNamed({"Подвал"});
  UseOfficeTexts({"Инфо", "Данные", "FROSTWARDEN1.1 (лог-файл)"});
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "ru_RU.UTF-8")) GTEST_SKIP() << "the ru_RU.UTF-8 locale is not generated";
  const bool exported = Export(etXLS, Path("out.xlsx"));
  std::setlocale(LC_ALL, before.c_str());
  ASSERT_TRUE(exported);
  Lines widths;
  ReadBack("xlsx", Path("out.xlsx"), &widths);  // the reader refuses a width or a size with a comma
  ASSERT_EQ(widths.size(), 4u);
  EXPECT_GT(std::stod(widths[0].substr(8)), 30);
}

TEST_F(OfficeExportTest, WorkbookWithoutHeaderNamesItsFirstSheet) {
  OpenLog(1);
  UseOfficeTexts({});
  log.OnExportHeader = nullptr;
  log.OnExportColumn = nullptr;  // the data begin in row 1
  ASSERT_TRUE(Export(etXLS, Path("out.xlsx")));
  Lines widths;
  const Lines expected = {
      "sheet Страница1",
      "sheet Sheet2",
      "A1 Arial 8 - medium/-/medium/medium |10:00 |",
      "B1 Arial 8 - -/-/medium/medium |Датчик 1 |",
      "C1 Arial 8 - -/medium/medium/medium |0 |",
  };
  EXPECT_EQ(ReadBack("xlsx", Path("out.xlsx"), &widths), expected);
}

// A fixed source of n items, to fill sheets of a few rows.
class CountingSource : public ExportSource {
 public:
  explicit CountingSource(int count) : count_(count) {}
  bool HasItems() override { return count_ > 0; }
  ExportRange Range() override { return {0, count_}; }
  TExportArray Header() override { return {{"Инфо", "Данные"}}; }
  TExportArray Columns() override { return {{"N"}}; }
  const std::vector<std::string>& Cells(int index) override {
    cells_ = {std::to_string(index)};
    return cells_;
  }
  void Progress(int) override {}

 private:
  int count_;
  std::vector<std::string> cells_;
};

TEST_F(OfficeExportTest, RowsBeyondASheetContinueOnNumberedSheets) {
  CountingSource source(7);
  ASSERT_TRUE(WriteWorkbook(source, Path("out.xlsx"), 3));
  const Lines expected = {
      "sheet Инфо",
      "sheet Данные",
      "A1 Arial 10 b medium/medium/medium/thin |N|",
      "A2 Arial 8 - medium/medium/thin/thin |0|",
      "A3 Arial 8 - medium/medium/thin/medium |1|",
      "sheet Данные 2",
      "A1 Arial 10 b medium/medium/medium/thin |N|",
      "A2 Arial 8 - medium/medium/thin/thin |2|",
      "A3 Arial 8 - medium/medium/thin/medium |3|",
      "sheet Данные 3",
      "A1 Arial 10 b medium/medium/medium/thin |N|",
      "A2 Arial 8 - medium/medium/thin/thin |4|",
      "A3 Arial 8 - medium/medium/thin/medium |5|",
      "sheet Данные 4",
      "A1 Arial 10 b medium/medium/medium/thin |N|",
      "A2 Arial 8 - medium/medium/thin/medium |6|",
  };
  Lines widths;
  EXPECT_EQ(ReadBack("xlsx", Path("out.xlsx"), &widths), expected);
  EXPECT_EQ(widths.size(), 4u);
}

TEST_F(OfficeExportTest, DocumentHasHeaderParagraphsAndOneTable) {
  OpenNamed({"Подвал", "Чердак & <крыша>"});
  UseOfficeTexts({"FROSTWARDEN1.1 (лог-файл)", "C 01 мая 2024 по 02 мая 2024", "Средняя", " ", "Данные"});
  ASSERT_TRUE(Export(etDOC, Path("out.docx")));
  const Lines expected = {
      "para center 18 x - x |FROSTWARDEN1.1 (лог-файл)|",
      "para center 12 x - - |C 01 мая 2024 по 02 мая 2024|",
      "para center 12 x - - |Средняя|",
      "para center 12 x - - | |",
      "para center 10 - - - |Данные|",
      "para - - - - - ||",
      "table 3 3",
      "cell 1 1 center 8 x - x |Время|",
      "cell 1 2 center 8 x - x |Датчик|",
      "cell 1 3 center 8 x - x |t|",
      "cell 2 1 right 8 - - - |10:00 |",
      "cell 2 2 right 8 - - - |Подвал |",
      "cell 2 3 right 8 - - - |0 |",
      "cell 3 1 right 8 - - - |10:01 |",
      "cell 3 2 right 8 - - - |Чердак & <крыша> |",
      "cell 3 3 right 8 - - - |16 |",
  };
  EXPECT_EQ(ReadBack("docx", Path("out.docx")), expected);
}

// An item whose handler fails ends the filling; the table keeps one row per item of the range.
TEST_F(OfficeExportTest, DocumentTableKeepsItsSizeWhenAnItemFails) {
  OpenLog(3);
  UseOfficeTexts({"Заголовок"});
  log.OnExportItem = [](TObject*, const TLogItem& item, TExportArray& cells) {
    if (item.Sensor->Name == "Датчик 2") throw std::runtime_error("broken");
    cells = {{item.Sensor->Name}};
  };
  ASSERT_TRUE(Export(etDOC, Path("out.docx")));
  const Lines lines = ReadBack("docx", Path("out.docx"));
  const Lines tail(lines.begin() + 2, lines.end());
  EXPECT_EQ(tail[0], "table 4 3");
  EXPECT_EQ(tail[4], "cell 2 1 right 8 - - - |Датчик 1|");
  EXPECT_EQ(tail[7], "cell 3 1 - - - - - ||");
  EXPECT_EQ(tail[10], "cell 4 1 - - - - - ||");
}

}  // namespace
}  // namespace fw::test
