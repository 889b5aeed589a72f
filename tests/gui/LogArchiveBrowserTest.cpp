// The log archive browser over a folder of archives the station packed, with the trash in a folder of the
// test's own.

#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/DateTime.h"
#include "base/Format.h"
#include "tests/gui/LogViewerFixture.h"
#include "ui/LogArcUnit.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// Runs the archive browser over real archives that PackLog makes from the station's own log and
// checks the list, the summary table, deletion and opening in the viewer. Each test first writes
// the log or fills the folder, then calls Browser(), which rescans the folder with Reload; files
// added later are not expected in the list. The browser's questions and errors go into `questions`
// and `errors`, and `confirm` is the answer given to every question. XDG_DATA_HOME points into the
// test's folder while a test runs, so trashed files land there and not in the user's own trash.
class LogArchiveBrowserTest : public LogViewerTest {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_DATA_HOME");
    // The value is copied at once because setenv may invalidate the pointer from getenv.
    // hadDataHome keeps "set but empty" apart from "not set", so TearDown can restore either
    // state.
    oldDataHome = old ? old : "";
    hadDataHome = old != nullptr;
    fs::create_directories(folder.path / "xdg");
    setenv("XDG_DATA_HOME", (folder.path / "xdg").c_str(), 1);
  }
  void TearDown() override {
    if (hadDataHome)
      setenv("XDG_DATA_HOME", oldDataHome.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }

  fs::path Archives() const { return paths.Logs() / "Archive"; }
  // Two archives of the log, a sub-folder and a file that is no archive.
  void FillArchiveFolder() {
    // Two cycles of six sensors make 12 records, the count that PackLog stores in each archive.
    WriteLog();
    fs::create_directories(Archives() / "older");
    ASSERT_EQ(PackLog(Archives() / "temperature.a001"), 0);
    ASSERT_EQ(PackLog(Archives() / "temperature.a002"), 0);
    std::ofstream(Archives() / "notes.txt") << "not an archive";
  }
  // Reload runs on every call, so a test gets the present folder contents even though the viewer
  // behind the browser is created only once.
  TLogArcForm& Browser() {
    TLogArcForm& browser = Viewer().ArcForm();
    browser.Confirm = [this](const QString& text) {
      questions << text;
      return confirm;
    };
    browser.ErrorBox = [this](const QString& text) { errors << text; };
    browser.Reload();
    return browser;
  }
  QStringList Listed(TLogArcForm& browser) {
    QStringList names;
    for (int i = 0; i < browser.ArcView()->count(); ++i)
      names << browser.ArcView()->item(i)->text();
    return names;
  }
  // A name that is not listed gives a null item and fails the test, but the assertion leaves only
  // this helper and the caller goes on. The Select flag makes an item current without dropping
  // those selected before it.
  void Select(TLogArcForm& browser, const QStringList& names) {
    browser.ArcView()->clearSelection();
    for (const QString& name : names) {
      QListWidgetItem* item = browser.ArcView()->findItems(name, Qt::MatchExactly).value(0);
      ASSERT_NE(item, nullptr) << name.toStdString();
      item->setSelected(true);
      browser.ArcView()->setCurrentItem(item, QItemSelectionModel::Select);
    }
  }
  QString Value(TLogArcForm& browser, int row) { return browser.ArcInfo()->item(row, 1)->text(); }

  std::string oldDataHome;
  bool hadDataHome = false;
  QStringList questions, errors;
  bool confirm = true;
};

TEST_F(LogArchiveBrowserTest, ListsTheFolderAndShowsTheSummary) {
  FillArchiveFolder();
  // Only one text is replaced and the others fall back to their defaults. The hook is in place
  // before Browser() creates the viewer, and PackLog packs with clMax, whose name the summary
  // takes from Method3.
  station->Texts.lookup = [](std::string_view section, std::string_view key, std::string_view fallback) {
    return section == "TLogArcForm" && key == "Method3" ? std::string("Максимальный") : std::string(fallback);
  };
  TLogArcForm& browser = Browser();
  EXPECT_EQ(Listed(browser), QStringList({"notes.txt", "temperature.a001", "temperature.a002"}));
  ASSERT_EQ(browser.DirList()->topLevelItemCount(), 1);
  EXPECT_EQ(browser.DirList()->topLevelItem(0)->child(0)->text(0), "older");
  EXPECT_EQ(browser.ArcInfo()->item(0, 0)->text(), "Размер архива (Кб)");

  Select(browser, {"temperature.a001"});
  browser.ArcViewChange();
  TBackupFile reader;
  reader.BackupTitle = "FWALG";
  ASSERT_EQ(reader.ReadInfo((Archives() / "temperature.a001").string()), 0);
  // Sizes are shown in units of 1024 bytes, so 1536 bytes are 1.5. The detour through float rounds
  // to single precision before formatting, which can change the last digits of a large value.
  EXPECT_EQ(Value(browser, 0).toStdString(),
            Format("%2.3f", {double(float(reader.ArchiveSize() / 1024.0))}).value());
  EXPECT_EQ(Value(browser, 1).toStdString(),
            Format("%2.3f", {double(float(reader.SourceSize() / 1024.0))}).value());
  EXPECT_EQ(Value(browser, 2), "Максимальный");
  EXPECT_TRUE(Value(browser, 3).endsWith("%"));
  EXPECT_EQ(Value(browser, 4).toStdString(), FormatDateTime("dd-mmmm-yyyy hh:nn:ss", reader.Created()));
  EXPECT_EQ(Value(browser, 5), "12");

  // A file that is no archive must clear all six values, or those of the archive selected before
  // would seem to belong to it.
  Select(browser, {"notes.txt"});
  browser.ArcViewChange();
  for (int row = 0; row < 6; ++row)
    EXPECT_TRUE(Value(browser, row).isEmpty()) << row;

  // Only the tree's current item is changed here; the file list and CurrentFolder have to follow
  // by themselves.
  browser.DirList()->setCurrentItem(browser.DirList()->topLevelItem(0)->child(0));
  EXPECT_TRUE(Listed(browser).isEmpty());
  EXPECT_EQ(browser.CurrentFolder(), Archives() / "older");
}

TEST_F(LogArchiveBrowserTest, AMissingFolderIsShownEmptyAndNotCreated) {
  WriteLog(1);
  TLogArcForm& browser = Browser();
  EXPECT_EQ(browser.DirList()->topLevelItemCount(), 0);
  EXPECT_EQ(browser.ArcView()->count(), 0);
  EXPECT_EQ(browser.FolderLine()->text().toStdString(),
            "Папка лог-архивов еще не создана: " + Archives().string());
  EXPECT_FALSE(fs::exists(Archives()));
  browser.DeleteArc(true);
  EXPECT_TRUE(questions.isEmpty());
}

TEST_F(LogArchiveBrowserTest, DelSendsToTheTrashAndShiftDelErases) {
  FillArchiveFolder();
  TLogArcForm& browser = Browser();
  browser.ArcView()->clearSelection();
  browser.DeleteArc(true);
  EXPECT_TRUE(questions.isEmpty()) << "nothing selected, nothing asked";

  confirm = false;
  Select(browser, {"temperature.a001", "notes.txt"});
  browser.DeleteArc(true);
  EXPECT_EQ(Listed(browser).size(), 3) << "a refused question deletes nothing";

  confirm = true;
  Select(browser, {"temperature.a001", "notes.txt"});
  browser.DeleteArc(true);
  EXPECT_EQ(Listed(browser), QStringList({"temperature.a002"}));
  EXPECT_EQ(questions.last(), "Переместить выбранные файлы (2) в корзину?");
  // The XDG trash rules put deleted files in Trash/files under the data home, which SetUp has
  // redirected.
  const fs::path trash = folder.path / "xdg" / "Trash" / "files";
  EXPECT_TRUE(fs::exists(trash / "temperature.a001"));
  EXPECT_TRUE(fs::exists(trash / "notes.txt"));

  Select(browser, {"temperature.a002"});
  // False means erasing: the question has another wording, and the file may turn up neither in the
  // trash nor in the archive folder.
  browser.DeleteArc(false);
  EXPECT_TRUE(Listed(browser).isEmpty());
  EXPECT_EQ(questions.last(), "Удалить выбранные файлы (1) безвозвратно?");
  EXPECT_FALSE(fs::exists(trash / "temperature.a002"));
  EXPECT_FALSE(fs::exists(Archives() / "temperature.a002"));
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(LogArchiveBrowserTest, DoubleClickOpensAnArchiveInTheViewer) {
  FillArchiveFolder();
  Show(Viewer());
  TLogArcForm& browser = Browser();
  // Double-clicking a file that is no archive leaves the viewer on the current log, so the title
  // must still name it.
  Select(browser, {"notes.txt"});
  browser.ArcViewDblClick();
  EXPECT_EQ(Viewer().windowTitle(), QString::fromStdString("Лог-файл (" + LogFile() + ")"));
  Select(browser, {"temperature.a002"});
  browser.ArcViewDblClick();
  EXPECT_EQ(Viewer().windowTitle(),
            QString::fromStdString("Лог-файл (" + (Archives() / "temperature.a002").string() + ")"));
  EXPECT_EQ(Rows(), 12);
  EXPECT_EQ(Viewer().UserArchive(), (Archives() / "temperature.a002").string());
}

}  // namespace
}  // namespace fw
