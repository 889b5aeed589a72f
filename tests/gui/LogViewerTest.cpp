// The log viewer on logs and archives the station wrote itself, driven as the operator drives it.

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QMenu>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "log/FileHandle.h"
#include "log/ReadingRules.h"
#include "tests/gui/LogViewerFixture.h"
#include "tests/log/LogFixture.h"
#include "tests/support/OfficeReader.h"
#include "ui/LogFilterUnit1.h"
#include "ui/LogListView.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// Drives the log viewer over logs and archives the station wrote, checking display, statistics,
// sorting, opening, saving, clearing, export, filtering and cancelling. A test writes its log
// first and then calls Show, which makes the station's writer stand aside while the viewer reads;
// Close gives the log back. Message boxes and file dialogs are answered from the fixture's
// `answers`, `saveTo` and `openFrom`, and the box texts collect in `boxes`. Calls that block in a
// dialog or a long job are reached by a zero timer queued beforehand, which fires inside their
// event handling. Bytes loads a whole file for exact comparison.
std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(LogViewerTest, ShowsEveryReadingWithItsPictures) {
  WriteLog();
  TLogObjForm& viewer = Viewer();
  Show(viewer);
  // Two cycles of six sensors give 12 readings.
  ASSERT_EQ(Rows(), 12);
  EXPECT_EQ(viewer.windowTitle(), QString::fromStdString("Лог-файл (" + LogFile() + ")"));
  EXPECT_TRUE(viewer.TopLine().startsWith("Создан:")) << viewer.TopLine().toStdString();
  EXPECT_TRUE(viewer.TopLine().endsWith("Кол-во записей-12 Фильтр:Выключен"))
      << viewer.TopLine().toStdString();
  EXPECT_TRUE(Journaled("Начат просмотр лог-файла", LogFile()));
  // The viewer reads through a log of its own; the station's writer steps aside meanwhile.
  EXPECT_EQ(viewer.Log().GetFileName(), LogFile());
  // The writer is closed but keeps its write mode, and after Close below it must be open again in
  // that same mode.
  EXPECT_FALSE(station->Log.Log.GetOpen());
  EXPECT_EQ(station->Log.Log.GetOpenMode(), logWrite);
  // The serial is right-aligned: a narrow column would cut its first digits.
  EXPECT_GE(viewer.View()->horizontalHeader()->sectionSize(kLogSerialColumn),
            viewer.View()->fontMetrics().horizontalAdvance("DB0000016A1D4028") + 6);

  struct Expected {
    const char* name;
    int temperature, high, low;  // pictures of columns 4, 5 and 6
    const char* text;
  };
  // HOT at 35 is above its limit of 30 and also the highest reading, so it carries two pictures.
  // COLD at 5 is under its limit of 10. FROST at -5 is the lowest reading but stays above its own
  // limit of -10, so it has no alarm picture. ZERO at exactly 0 has the freezing picture, not the
  // one for above freezing. A -1 stands for a cell without a picture, as PictureAt returns it.
  const std::vector<Expected> table = {
      {"NORMAL", logpic::AboveFreezing, -1, -1, "20.000"},
      {"HOT", logpic::Maximum, logpic::HighAlarm, -1, "35.000"},
      {"COLD", logpic::AboveFreezing, -1, logpic::LowAlarm, "5.000"},
      {"FROST", logpic::Minimum, -1, -1, "-5.000"},
      {"ZERO", logpic::Freezing, -1, -1, "0.000"},
      {"BROKEN", logpic::Error, -1, -1, ""},
  };
  for (const Expected& e : table) {
    int row = -1;
    // Each sensor has one row per cycle; the search stops at the first, and only that row is
    // checked.
    for (int r = 0; r < Rows() && row < 0; ++r)
      if (Cell(r, 2) == e.name) row = r;
    ASSERT_GE(row, 0) << e.name;
    EXPECT_EQ(PictureAt(row, 4), e.temperature) << e.name;
    EXPECT_EQ(PictureAt(row, 5), e.high) << e.name;
    EXPECT_EQ(PictureAt(row, 6), e.low) << e.name;
    EXPECT_TRUE(Cell(row, 4).startsWith(e.text)) << e.name << ": " << Cell(row, 4).toStdString();
    EXPECT_EQ(Cell(row, 0), "09.12.2025") << e.name;
    EXPECT_EQ(Cell(row, 3).size(), 16) << e.name;
    EXPECT_EQ(Cell(row, 5), Cell(row, 5).trimmed()) << e.name;
    EXPECT_EQ(PictureAt(row, 0), -1);
  }
  // Newest first, as a log opens.
  EXPECT_GE(Cell(0, 1), Cell(Rows() - 1, 1));
  EXPECT_EQ(viewer.Model().headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), "Макс.t ");
  // The role holds horizontal and vertical flags together, so the right-align bit is masked out
  // before comparing.
  EXPECT_EQ(viewer.Model().data(viewer.Model().index(0, 4), Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
            static_cast<int>(Qt::AlignRight));

  Close(viewer);
  EXPECT_EQ(station->Log.Log.GetOpenMode(), logWrite);
  EXPECT_TRUE(station->Log.Log.GetOpen());
  EXPECT_EQ(Rows(), 0);
  EXPECT_TRUE(Journaled("Завершен просмотр лог-файла", LogFile()));
}

TEST_F(LogViewerTest, StatisticsOverTheValidReadings) {
  WriteLog();
  TLogObjForm& viewer = Viewer();
  Show(viewer);
  // BROKEN has no valid reading and counts neither in the sum nor in the divisor, while the 0 of
  // ZERO does count: 55 / 5 = 11.
  EXPECT_DOUBLE_EQ(viewer.Statistics().MaxTemp, 35.0);
  EXPECT_DOUBLE_EQ(viewer.Statistics().MinTemp, -5.0);
  EXPECT_DOUBLE_EQ(viewer.Statistics().AvgTemp, (20 + 35 + 5 - 5 + 0) / 5.0);
  EXPECT_EQ(viewer.StatisticsText().toStdString(), "Макс.t " + FormatTemperature(tfCelsius, 3, 35) +
                                                       " Мин.t " + FormatTemperature(tfCelsius, 3, -5) +
                                                       " Сред.t " + FormatTemperature(tfCelsius, 3, 11));
}

TEST_F(LogViewerTest, NoValidReadingKeepsTheStartValues) {
  SimThermometer& broken = Thermometer("BROKEN", 6, 20.0);
  Prepare({}, [](StationSettings& s) { s.LogFile.AlwaysRb = true; });
  // With a rate of 1.0 every read fails its checksum, so the log holds one record and no valid
  // temperature.
  broken.ownFaults.crcErrorRate = 1.0;
  OpenStation();
  Monitor(1);
  Show(Viewer());
  ASSERT_EQ(Rows(), 1);
  // The search for the extremes starts at -10000 and 10000, and no reading replaces them here. The
  // average stays 0 instead of dividing by a count of zero. In the text the untouched maximum
  // comes out as an error and the untouched minimum as a plain number.
  EXPECT_EQ(Viewer().Statistics().MaxTemp, -10000);
  EXPECT_EQ(Viewer().Statistics().MinTemp, 10000);
  EXPECT_EQ(Viewer().Statistics().AvgTemp, 0);
  EXPECT_TRUE(Viewer().StatisticsText().startsWith("Макс.t General error Мин.t 10000.000"))
      << Viewer().StatisticsText().toStdString();
}

// Every column sorted both ways: the order of the shown rows is checked by the column's own rule.
TEST_F(LogViewerTest, SortsEveryColumnBothWays) {
  // Three cycles of six sensors give 18 readings, three of each sensor.
  WriteLog(3);
  TLogObjForm& viewer = Viewer();
  Show(viewer);
  const TDSLog& log = viewer.Log();
  // Takes a copy of the items in their shown order, so that neighbours can be compared after each
  // click.
  auto rows = [&] {
    std::vector<TLogItem> items;
    for (int i = 0; i < log.Count(); ++i)
      items.push_back(*log.Items(i));
    return items;
  };
  auto alarm = [](const TLogItem& item) { return ReadingAlarmState(Family(*item.Sensor), item.Data); };
  // Each column's rule as a comparison: below 0 when the first comes before the second going up.
  using Compare = std::function<int(const TLogItem&, const TLogItem&)>;
  // Turns a key function into a three-way comparison: -1, 0 or 1. For keys 2 and 5 it gives -1,
  // for 5 and 2 it gives 1, and for equal keys 0.
  auto by = [](auto key) {
    return Compare(
        [key](const TLogItem& a, const TLogItem& b) { return key(a) < key(b) ? -1 : key(b) < key(a); });
  };
  // Times are in days, so multiplying by 86400000 gives milliseconds, and rounding removes
  // floating-point noise. Column 0 is checked by the full moment, column 1 by the time of day
  // alone: 46000.5 leaves 0.5, or 43200000 ms. The temperature and alarm columns follow other
  // rules and are checked further down.
  const std::vector<std::pair<int, Compare>> columns = {
      {0, by([](const TLogItem& i) { return std::round(i.DateTime * 86400000.0); })},
      {1, by([](const TLogItem& i) { return std::round(std::fmod(i.DateTime, 1.0) * 86400000.0); })},
      {2, by([](const TLogItem& i) { return i.Sensor->Name; })},
      {3, by([](const TLogItem& i) { return i.Sensor->SerialText; })},
  };
  for (const auto& [column, compare] : columns) {
    for (int click = 0; click < 2; ++click) {
      viewer.ColumnClick(column);
      const bool ascending = viewer.SortAscending();
      // The column before ended in descending order, so this also shows that a click on another
      // column starts upwards again instead of carrying the direction over.
      EXPECT_EQ(ascending, click == 0) << "the first click of a fresh list sorts up";
      EXPECT_EQ(viewer.View()->horizontalHeader()->sortIndicatorSection(), column);
      EXPECT_EQ(viewer.View()->horizontalHeader()->sortIndicatorOrder(),
                ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
      const std::vector<TLogItem> items = rows();
      ASSERT_EQ(items.size(), 18u);
      for (size_t i = 1; i < items.size(); ++i) {
        // Equal neighbours pass in both directions; they are certain to occur, as each sensor's
        // name and serial appear three times.
        const int order = compare(items[i - 1], items[i]);
        EXPECT_TRUE(ascending ? order <= 0 : order >= 0)
            << "column " << column << (ascending ? " up" : " down") << " at " << i;
      }
    }
  }
  // Temperature: errors last in both directions.
  for (int click = 0; click < 2; ++click) {
    viewer.ColumnClick(4);
    const bool ascending = viewer.SortAscending();
    const std::vector<TLogItem> items = rows();
    for (size_t i = 1; i < items.size(); ++i) {
      const double a = ItemTemperature(items[i - 1]), b = ItemTemperature(items[i]);
      // Values at or below -kReadingOffset stand for errors. An error in second place is skipped,
      // but a reading in second place must follow another reading, which leaves errors room only
      // at the end.
      if (b <= -kReadingOffset) continue;
      EXPECT_GT(a, -kReadingOffset) << "an error before a reading at " << i;
      EXPECT_TRUE(ascending ? a <= b : a >= b) << i;
    }
    // Makes sure that errors were really there, since the loop above would also pass without any.
    EXPECT_LE(ItemTemperature(items.back()), -kReadingOffset);
  }
  // The alarm columns: twice descending, the readings in the column's alarm first.
  for (int column : {5, 6})
    for (int click = 0; click < 2; ++click) {
      viewer.ColumnClick(column);
      EXPECT_FALSE(viewer.SortAscending());
      const std::vector<TLogItem> items = rows();
      // The alarm state is 1 for a high alarm, shown in column 5, and -1 for a low alarm, shown in
      // column 6.
      const int target = column == 5 ? 1 : -1;
      const auto firstOther =
          std::find_if(items.begin(), items.end(), [&](const TLogItem& i) { return alarm(i) != target; });
      // One sensor is in each alarm, HOT or COLD, and it was read in three cycles. The check after
      // this one makes sure that no further alarm hides behind the first other row.
      EXPECT_EQ(firstOther - items.begin(), 3) << column;
      EXPECT_TRUE(
          std::none_of(firstOther, items.end(), [&](const TLogItem& i) { return alarm(i) == target; }));
    }
}

TEST_F(LogViewerTest, OpensAUserLogAnArchiveAndADamagedFile) {
  WriteLog();
  TLogObjForm& viewer = Viewer();
  Show(viewer);
  const fs::path copy = folder.path / "copy.log";
  fs::copy_file(LogFile(), copy);

  viewer.DoOpenUserFile(copy.string());
  EXPECT_EQ(viewer.windowTitle(), QString::fromStdString("Лог-файл (" + copy.string() + ")"));
  EXPECT_EQ(Rows(), 12);
  EXPECT_TRUE(Journaled("Открыт пользовательский лог-файл", copy.string()));
  // FileItemPopup brings the menu actions up to date, so it has to run before their state is read.
  // With another file shown, returning to the current log is possible and clearing is not.
  viewer.FileItemPopup();
  EXPECT_TRUE(viewer.Action("CurrentItem")->isEnabled());
  EXPECT_FALSE(viewer.Action("ClearItem")->isEnabled());

  const fs::path archive = folder.path / "temperature.a001";
  ASSERT_EQ(PackLog(archive), 0);
  viewer.DoOpenUserFile(archive.string());
  EXPECT_EQ(viewer.windowTitle(), QString::fromStdString("Лог-файл (" + archive.string() + ")"));
  EXPECT_EQ(Rows(), 12);
  // An archive is unpacked to a temporary copy and read from there: the title names the archive,
  // while the log's own file name is that copy. A result of 0 from rfind started at position 0
  // means that the path begins with the private folder.
  const fs::path restored = viewer.Log().GetFileName();
  EXPECT_EQ(restored.string().rfind(TTempFile::PrivateFolder(), 0), 0u) << "in the private temporary folder";
  EXPECT_TRUE(fs::exists(restored));

  const fs::path damaged = folder.path / "damaged.log";
  // The file begins like a log but ends before a complete header.
  std::ofstream(damaged) << "DSLOG0.9 and nothing else";
  viewer.DoOpenUserFile(damaged.string());
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0].toStdString(), damaged.string() + "\rнеявляется лог-файлом или поврежден");
  EXPECT_EQ(Rows(), 12) << "the archive stays shown";

  // Returning to the current log also ends the use of the restored copy, which must then be
  // deleted.
  viewer.CurrentActionExecute();
  EXPECT_EQ(viewer.windowTitle(), QString::fromStdString("Лог-файл (" + LogFile() + ")"));
  EXPECT_FALSE(fs::exists(restored)) << "the restored copy goes when it is no longer shown";
  viewer.FileItemPopup();
  EXPECT_FALSE(viewer.Action("CurrentItem")->isEnabled());
  EXPECT_TRUE(viewer.Action("ClearItem")->isEnabled());

  // The file already shown is not opened again.
  const size_t entries = station->Journal.Count();
  viewer.DoOpenUserFile(LogFile());
  EXPECT_EQ(station->Journal.Count(), entries);
}

// The current log itself cannot be read: its error in the top line, an empty list, no fall back.
TEST_F(LogViewerTest, AnUnreadableLogShowsItsErrorAndAnEmptyList) {
  // The two damages fail at different stages: a folder at the log's path cannot be opened as a
  // file, while the short text opens but is not accepted as a log.
  const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> damages = {
      {"Cannot open log to read", [](const fs::path& log) { fs::create_directory(log); }},
      {"Not log file", [](const fs::path& log) { std::ofstream(log) << "DSLOG0.9 and nothing else"; }},
  };
  WriteLog(1);
  for (const auto& [error, damage] : damages) {
    SCOPED_TRACE(error);
    TLogObjForm& viewer = Viewer();
    // The station's writer must let go of the file before something else is put in its place.
    // remove_all clears away either kind, the plain file or the folder of the first round.
    station->Log.Log.SetOpen(false);
    fs::remove_all(LogFile());
    damage(LogFile());
    Show(viewer);
    EXPECT_EQ(viewer.TopLine().toStdString(), error);
    EXPECT_EQ(Rows(), 0);
    // The error appears in the top line only, without a message box that the operator would have
    // to close.
    EXPECT_TRUE(boxes.isEmpty());
    viewer.FileItemPopup();
    EXPECT_FALSE(viewer.Action("SaveAsItem")->isEnabled());
    Close(viewer);
    fs::remove_all(LogFile());
  }
  // Once the file is readable again the viewer shows it.
  Show(Viewer());
  EXPECT_TRUE(Viewer().Log().GetOpen());
  EXPECT_TRUE(Viewer().TopLine().startsWith("Создан:"));
}

TEST_F(LogViewerTest, SavesAsALogAndAsAnArchive) {
  WriteLog();
  TLogObjForm& viewer = Viewer();
  Show(viewer);
  saveTo = QString::fromStdString((folder.path / "saved.log").string());
  viewer.SaveAsActionExecute();
  // Saving under a log name gives an exact copy of the current file.
  EXPECT_EQ(Bytes(saveTo.toStdString()), Bytes(LogFile()));

  const fs::path archive = folder.path / "saved.afw";
  // The target exists already, so saving has to replace it; the archive could not be read back if
  // old content remained.
  std::ofstream(archive) << "an older file";
  saveTo = QString::fromStdString(archive.string());
  viewer.SaveAsActionExecute();
  TBackupFile reader;
  reader.BackupTitle = "FWALG";
  ASSERT_EQ(reader.ReadInfo(archive.string()), 0);
  // The archive carries the record count as its user parameter, the same 12 readings that WriteLog
  // made.
  EXPECT_EQ(reader.UserParam(), 12);
  const fs::path back = folder.path / "back.log";
  ASSERT_EQ(reader.Restore(archive.string(), back.string(), 0), 0);
  EXPECT_EQ(Bytes(back), Bytes(LogFile()));
  EXPECT_TRUE(boxes.isEmpty());

  // The parent folder does not exist, so the save has to fail. The boxes were empty until here,
  // which makes this the only one.
  saveTo = QString::fromStdString((folder.path / "missing" / "saved.log").string());
  viewer.SaveAsActionExecute();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith("Ошибка при сохранении файла")) << boxes[0].toStdString();
}

TEST_F(LogViewerTest, ClearsTheCurrentLogOnlyOnYes) {
  WriteLog();
  TLogObjForm& viewer = Viewer();
  Show(viewer);
  // Each question takes the next answer from the front: the first clear is refused, the second is
  // carried out.
  answers = {QMessageBox::No, QMessageBox::Yes};
  viewer.ClearActionExecute();
  EXPECT_EQ(Rows(), 12);
  viewer.ClearActionExecute();
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(boxes, QStringList({"Очистить лог-файл?", "Очистить лог-файл?"}));
  // The log itself has to be empty, not just the list on screen. With no records left, clearing
  // and saving are both disabled.
  EXPECT_EQ(viewer.Log().RecordCount(), 0);
  viewer.FileItemPopup();
  EXPECT_FALSE(viewer.Action("ClearItem")->isEnabled());
  EXPECT_FALSE(viewer.Action("SaveAsItem")->isEnabled());
}

TEST_F(LogViewerTest, ExportsEveryFormAndCancelLeavesTheTarget) {
  WriteLog();
  TLogObjForm& viewer = Viewer();
  Show(viewer);
  const std::vector<std::pair<TLogExportType, std::string>> forms = {
      {etHTML, "out.html"}, {etTxt, "out.txt"}, {etCSV, "out.csv"}, {etXLS, "out.xlsx"}, {etDOC, "out.docx"}};
  for (const auto& [type, name] : forms) {
    saveTo = QString::fromStdString((folder.path / name).string());
    viewer.ExportActionExecute(type);
    // The size only shows that something substantial was written; the content is looked at for CSV
    // and, where a reader is installed, for the workbook.
    EXPECT_GT(fs::file_size(folder.path / name), 200u) << name;
  }
  EXPECT_NE(Bytes(folder.path / "out.csv").find("HOT"), std::string::npos);
  if (test::OfficeReadersInstalled()) {  // under a desktop's decimal comma too (the suite's ru_RU pass)
    const test::OfficeReading book = test::ReadOfficeFile("xlsx", (folder.path / "out.xlsx").string());
    EXPECT_EQ(book.status, 0) << book.output;
    EXPECT_FALSE(book.widths.empty());
  }
  // Each of the five exports ends with one message in the order of `forms`, so index 1 belongs to
  // the text file.
  ASSERT_EQ(boxes.size(), 5);
  EXPECT_EQ(boxes[1].toStdString(), "Файл \r" + (folder.path / "out.txt").string() + "\r сохранен");
  EXPECT_FALSE(viewer.GaugeShown());

  const fs::path target = folder.path / "kept.csv";
  std::ofstream(target) << "older export";
  saveTo = QString::fromStdString(target.string());
  // Stays -1 if the timer never fires or the gauge is not visible then. The expected 0 means the
  // cancel arrives while the gauge is up and before it has moved.
  int gaugeSeen = -1;
  QTimer::singleShot(0, &viewer, [&] {
    gaugeSeen = viewer.GaugeShown() ? viewer.Gauge() : -1;
    viewer.CancelExport();
  });
  viewer.ExportActionExecute(etCSV);
  EXPECT_EQ(gaugeSeen, 0);
  // A cancelled export must leave the old target byte for byte as it was.
  EXPECT_EQ(Bytes(target), "older export");
  EXPECT_EQ(boxes.back(), "Прервано пользователем");
  EXPECT_FALSE(viewer.GaugeShown());
  // The statistics text must be back in use once the gauge is gone.
  EXPECT_TRUE(viewer.StatisticsText().startsWith("Макс.t"));
  // Nothing but the target is left behind.
  for (const auto& entry : fs::directory_iterator(TTempFile::PrivateFolder()))
    ADD_FAILURE() << entry.path();
}

TEST_F(LogViewerTest, FilterDialogOkReloadsTheList) {
  WriteLog();
  TLogObjForm& viewer = Viewer();
  Show(viewer);
  // The timer is queued first because FilterActionExecute returns only after the dialog has
  // closed. It fires inside the dialog's event loop, ticks option 2, the low alarm, and accepts.
  QTimer::singleShot(0, &viewer, [&] {
    viewer.FilterForm().OptionBox(2)->setChecked(true);
    viewer.FilterForm().accept();
  });
  viewer.FilterActionExecute();
  // COLD was read once in each of the two cycles.
  ASSERT_EQ(Rows(), 2) << "only COLD is in low alarm";
  EXPECT_EQ(Cell(0, 2), "COLD");
  EXPECT_TRUE(viewer.TopLine().endsWith("Фильтр:Включен"));
  EXPECT_TRUE(Journaled("Изменен фильтр лог-файла"));

  QTimer::singleShot(0, &viewer, [&] {
    // The box is unticked before the dialog is rejected, so a filter that took over changes
    // without OK would bring all 12 rows back.
    viewer.FilterForm().OptionBox(2)->setChecked(false);
    viewer.FilterForm().reject();
  });
  viewer.FilterActionExecute();
  EXPECT_EQ(Rows(), 2) << "cancel keeps the filter";
}

// A long open and a long sort, cancelled from their progress box: the list stays as it was.
TEST_F(LogViewerTest, CancelledOpenAndSortLeaveTheList) {
  WriteLog();
  // Enough records for opening and sorting to last until the progress box appears. The
  // temperatures repeat every 80 records from 0 to 39.5 in steps of 0.5, so sorting by temperature
  // really has rows to move.
  std::vector<test::TestRecord> records(20000);
  for (size_t i = 0; i < records.size(); ++i) {
    records[i].when = 46000 + static_cast<double>(i) / 1000;
    records[i].data = test::B20Data(static_cast<double>(i % 80) / 2);
  }
  const fs::path big = folder.path / "big.log";
  // The header states the number of records that follow it and has to match what is appended.
  std::string bytes = test::HeaderBytes(46000, 46001, static_cast<int32_t>(records.size()));
  for (const test::TestRecord& r : records)
    bytes += test::RecordBytes(r);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // viewer opens it.
  std::ofstream(big, std::ios::binary) << bytes;

  TLogObjForm& viewer = Viewer();
  Show(viewer);
  const QString title = viewer.windowTitle();
  // Cancels one operation and must be called again before each further one. The visibility check
  // fails if the timer runs while no progress box is up.
  auto cancelWhenShown = [&] {
    QTimer::singleShot(0, &viewer, [&] {
      EXPECT_TRUE(viewer.WorkBox().isVisible());
      viewer.WorkBox().cancel();
    });
  };
  cancelWhenShown();
  viewer.DoOpenUserFile(big.string());
  EXPECT_EQ(viewer.windowTitle(), title);
  EXPECT_EQ(Rows(), 12);
  EXPECT_EQ(Cell(0, 2).isEmpty(), false);
  EXPECT_FALSE(viewer.WorkBox().isVisible());
  // The cancelled open must not mark the big file as the one shown, or the action for returning to
  // the current log would be enabled.
  viewer.FileItemPopup();
  EXPECT_FALSE(viewer.Action("CurrentItem")->isEnabled()) << "the current log is still the one shown";

  viewer.DoOpenUserFile(big.string());
  ASSERT_EQ(Rows(), 20000);
  const QString first = Cell(0, 1);
  cancelWhenShown();
  viewer.ColumnClick(4);
  // A cancelled sort leaves the rows in place and the header without an arrow that would claim an
  // order.
  EXPECT_EQ(Cell(0, 1), first);
  EXPECT_FALSE(viewer.View()->horizontalHeader()->isSortIndicatorShown());
  // The cancelled click does not count, so this one is again the first on the column and sorts
  // upwards instead of turning the order round. The lowest temperature, 0, occurs 250 times in the
  // 20000 records and comes first.
  viewer.ColumnClick(4);
  EXPECT_EQ(viewer.SortColumn(), 4);
  EXPECT_TRUE(viewer.SortAscending());
  EXPECT_EQ(Cell(0, 4).left(5), "0.000");
}

}  // namespace
}  // namespace fw
