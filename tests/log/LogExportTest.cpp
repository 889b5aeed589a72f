#include <signal.h>
#include <sys/resource.h>

#include "ExportFixture.h"
#include "log/MarkupText.h"

namespace fw::test {
namespace {

using Lines = std::vector<std::string>;

TEST_F(ExportTest, DelimitedTextOfTwoItemsIsExactlyThreeLines) {
  OpenLog(2);
  UsePlainTexts();
  log.OnExportHeader = nullptr;  // the delimited form has no header lines
  ASSERT_TRUE(Export(etCSV, Path("out.csv")));
  EXPECT_EQ(ReadLines(Path("out.csv")), (Lines{"Время;Датчик;", "10:00;Датчик 1;", "10:01;Датчик 2;"}));
  // Windows-1251 on disk: "В" is one byte.
  EXPECT_EQ(ReadFile(Path("out.csv")).substr(0, 5), "\xC2\xF0\xE5\xEC\xFF");
}

TEST_F(ExportTest, PlainTextHasHeaderLinesThenItemsWithSpaces) {
  OpenLog(2);
  UsePlainTexts();
  log.OnExportColumn = nullptr;  // no caption line without a column array
  ASSERT_TRUE(Export(etTxt, Path("out.txt")));
  EXPECT_EQ(ReadLines(Path("out.txt")),
            (Lines{"Заголовок", "Период", "Конец", "10:00 Датчик 1 ", "10:01 Датчик 2 "}));
}

TEST_F(ExportTest, HtmlIsWrittenLineByLineWithCharsetAndEscapedTexts) {
  OpenNamed({"<script>alert(1)</script>", "A & \"B\""});
  UsePlainTexts();
  log.OnExportColumn = [](TObject*, TExportArray& lines) { lines = {{"<b>Время", "Датчик"}}; };
  ASSERT_TRUE(Export(etHTML, Path("out.html")));
  const Lines expected = {
      "<html><head><a name=0 a>",
      R"(<meta http-equiv="Content-Type" content="text/html; charset=windows-1251">)",
      "Заголовок",
      "Период",
      "</head><body><br><hr>",
      "<table WIDTH=100% border=1> ",
      "<tr>",
      "<td ><tt>&lt;b&gt;Время</tt></td>",
      "<td ><tt>Датчик</tt></td>",
      "<tr>",
      "<td> <tt>10:00</tt></td >",
      "<td> <tt>&lt;script&gt;alert(1)&lt;/script&gt;</tt></td >",
      "</tr>",
      "<tr>",
      "<td> <tt>10:01</tt></td >",
      "<td> <tt>A &amp; &quot;B&quot;</tt></td >",
      "</tr>",
      "</table>",
      "</B></a></p>",
      "<hr>",
      "Конец",
      "</body></html>",
  };
  EXPECT_EQ(ReadLines(Path("out.html")), expected);
}

TEST_F(ExportTest, RangeFollowsFromAndTo) {
  struct Case {
    int from, to;
    Lines items;
  };
  const Case cases[] = {
      {-1, 0, {"10:00", "10:01", "10:02", "10:03", "10:04", "10:05"}},
      {-7, 2, {"10:00", "10:01", "10:02", "10:03", "10:04", "10:05"}},
      {5, 2, {}},
      {3, 3, {"10:03"}},
      {2, 4, {"10:02", "10:03", "10:04"}},
      {4, 100, {"10:04", "10:05"}},
      {6, 9, {}},
  };
  OpenLog(6);
  UsePlainTexts();
  log.OnExportHeader = nullptr;
  log.OnExportItem = [](TObject*, const TLogItem& item, TExportArray& cells) {
    cells = {{FormatDateTime("hh:nn", item.DateTime)}};
  };
  for (const Case& c : cases) {
    log.LogExport().iFrom = c.from;
    log.LogExport().iTo = c.to;
    ASSERT_TRUE(Export(etCSV, Path("range.csv")));
    Lines expected = {"Время;Датчик;"};
    for (const std::string& item : c.items)
      expected.push_back(item + ";");
    EXPECT_EQ(ReadLines(Path("range.csv")), expected) << c.from << ".." << c.to;
  }
}

TEST(ExportProgress, LastItemReportsHundred) {
  EXPECT_EQ(TLogExport::ProgressPercent(0, 1), 100);
  const std::vector<int> three = {0, 50, 100};
  const std::vector<int> seven = {0, 16, 33, 50, 66, 83, 100};
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(TLogExport::ProgressPercent(k, 3), three[k]);
  for (int k = 0; k < 7; ++k)
    EXPECT_EQ(TLogExport::ProgressPercent(k, 7), seven[k]);
}

// Every export reports start, its writer's questions, then complete or error, then end, with the sender
// the events name: the log for the content, the export for the rest.
TEST_F(ExportTest, EventsComeInTheirOrderFromTheirSenders) {
  OpenLog(3);
  UsePlainTexts();
  Lines events;
  TObject* const exporter = &log.LogExport();
  auto note = [&](std::string name, TObject* sender, TObject* expected) {
    events.push_back(name);
    EXPECT_EQ(sender, expected) << name;
  };
  auto header = log.OnExportHeader, columns = log.OnExportColumn;
  auto cells = log.OnExportItem;
  log.OnExportStart = [&](TObject* s) { note("start", s, exporter); };
  log.OnExportHeader = [&](TObject* s, TExportArray& a) { note("header", s, &log), header(s, a); };
  log.OnExportColumn = [&](TObject* s, TExportArray& a) { note("columns", s, &log), columns(s, a); };
  log.OnExportItem = [&](TObject* s, const TLogItem& i, TExportArray& a) {
    note("item", s, &log), cells(s, i, a);
  };
  log.OnExportProgress = [&](TObject* s, int p) { note(std::to_string(p) + "%", s, exporter); };
  log.OnExportComplete = [&](TObject* s) { note("complete", s, exporter); };
  log.OnExportError = [&](TObject* s, TSensorInfo* item, int32_t err, const std::string& text) {
    note("error", s, exporter);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(text, "");
  };
  log.OnExportEnd = [&](TObject* s) { note("end", s, exporter); };

  EXPECT_TRUE(Export(etTxt, Path("out.txt")));
  EXPECT_EQ(events, (Lines{"start", "header", "columns", "0%", "item", "50%", "item", "100%", "item",
                           "complete", "end"}));
  events.clear();
  EXPECT_TRUE(Export(etHTML, Path("out.html")));  // HTML asks for the cells before it reports progress
  EXPECT_EQ(events, (Lines{"start", "header", "columns", "item", "0%", "item", "50%", "item", "100%",
                           "complete", "end"}));
  events.clear();
  EXPECT_FALSE(Export(etCSV, ""));
  EXPECT_EQ(events, (Lines{"start", "error", "end"}));
}

TEST_F(ExportTest, TextFormsOfAnEmptyLogWriteNothing) {
  OpenLog(0);
  UsePlainTexts();
  for (TLogExportType type : {etTxt, etCSV, etHTML})
    EXPECT_FALSE(Export(type, Path("empty")));
  EXPECT_EQ(FolderEntries(), Lines{"readings.log"});
}

// A handler that fails ends the part it is in; the file keeps what was written and is still saved.
TEST_F(ExportTest, FailingItemHandlerEndsTheItemsOnly) {
  OpenLog(4);
  UsePlainTexts();
  log.OnExportItem = [](TObject*, const TLogItem& item, TExportArray& cells) {
    if (item.Sensor->Name == "Датчик 3") throw std::runtime_error("broken translation");
    cells = {{item.Sensor->Name}};
  };
  ASSERT_TRUE(Export(etCSV, Path("out.csv")));
  EXPECT_EQ(ReadLines(Path("out.csv")),
            (Lines{"Заголовок", "Период", "Конец", "Время;Датчик;", "Датчик 1;", "Датчик 2;"}));
}

// Every form, into a target that cannot be written: the error event, and nothing left beside the target.
class UnwritableTargetTest : public ExportTest, public ::testing::WithParamInterface<TLogExportType> {};

TEST_P(UnwritableTargetTest, FiresErrorAndLeavesNoFile) {
  OpenLog(3);
  UsePlainTexts();
  int errors = 0;
  log.OnExportError = [&](TObject*, TSensorInfo*, int32_t, const std::string&) { ++errors; };
  std::filesystem::create_directory(folder / "taken");
  for (const std::string& target :
       {std::string(), Path("missing/out"), Path("taken"), Path("readings.log/out")})
    EXPECT_FALSE(Export(GetParam(), target)) << target;
  EXPECT_EQ(errors, 4);
  EXPECT_EQ(FolderEntries().size(), 2u);
}

// A file system that refuses more bytes half way (a full disk, a size limit): the export fails and
// neither a torn file nor a temporary one is left; an older file of that name stays as it was.
TEST_P(UnwritableTargetTest, WriteFailureHalfWayLeavesTheOldFile) {
  OpenLog(5000);
  UsePlainTexts();
  const std::string target = Path("out");
  std::ofstream(target) << "older export";
  const auto ignored = signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limited = saved;
  limited.rlim_cur = 16 * 1024;
  setrlimit(RLIMIT_FSIZE, &limited);
  const bool written = Export(GetParam(), target);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, ignored);
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadFile(target), "older export");
  EXPECT_EQ(FolderEntries().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(AllForms, UnwritableTargetTest,
                         ::testing::Values(etTxt, etCSV, etHTML, etXLS, etDOC));

TEST(MarkupEscape, MarkupCharactersBecomeEntitiesAndControlsGo) {
  EXPECT_EQ(MarkupEscape(R"(<a href="x">Q&A</a>)"), "&lt;a href=&quot;x&quot;&gt;Q&amp;A&lt;/a&gt;");
  EXPECT_EQ(MarkupEscape("Датчик 1 'к'"), "Датчик 1 'к'");
  EXPECT_EQ(MarkupEscape("a\tb\x01"
                         "c\x1F\r\n"),
            "a\tbc\r\n");
  // Long runs are looked at eight bytes at a time: what needs escaping anywhere in them is still found.
  EXPECT_EQ(MarkupEscape("Холодильник в подвале & на кухне, 20 < t > 5 \"ok\"\x7F\x1B."),
            "Холодильник в подвале &amp; на кухне, 20 &lt; t &gt; 5 &quot;ok&quot;\x7F.");
  for (size_t at = 0; at < 20; ++at) {
    std::string text(20, 'x');
    text[at] = '\x02';
    EXPECT_EQ(MarkupEscape(text), std::string(19, 'x')) << at;
  }
}

}  // namespace
}  // namespace fw::test
