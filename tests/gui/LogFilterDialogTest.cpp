// The log filter dialog against the settings file: it reads section Filter when shown, writes it on OK
// only, and leaves every other section alone.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/IniFile.h"
#include "station/SettingsStore.h"
#include "tests/support/ScratchFolder.h"
#include "ui/LogFilterUnit1.h"
#include "ui/QtDateTime.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// Drives the filter dialog against a real settings file in a scratch folder. Each test shows the
// form, which fills its controls from the file, edits or inspects them, and ends with accept() or
// reject(). The outcome is checked through store.Filter(0), through the raw bytes from File(), or
// by showing the form again. The clock handed to the form is fixed at 46100.5, so a limit that
// takes the current time has a known value.
class LogFilterDialogTest : public ::testing::Test {
 protected:
  LogFilterDialogTest() {
    // The form and the store are built before this body runs, so the file does not exist yet when
    // they are constructed; the tests rely on show() reading it later.
    std::ofstream(paths.Settings()) << "[General]\nLeft=12\n[Filter]\nOption1=1\nOption7=1\n"
                                       "MinDate=46000.25\nMaxDate=46010.75\nMinTime=46001.125\n"
                                       "MaxTime=46002.5\nSensorName=HOT\n[LogFile]\nMaxSize1=77\n";
  }
  std::string File() const {
    std::ifstream in(paths.Settings(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // The order of these members matters: paths is built from folder, store from paths, and form
  // from store and texts. Moving one above what it uses would hand over an object that is not yet
  // constructed.
  test::ScratchFolder folder;
  StationPaths paths{folder.path, folder.path / "share"};
  SettingsStore store{paths};
  StationTexts texts;
  TLogFilterForm form{store, texts, [] { return 46100.5; }};
};

TEST_F(LogFilterDialogTest, ShowReadsTheSectionIntoTheControls) {
  form.show();
  // Only Option1 is set among options 0 to 5, so only index 1 is checked. Option7=1 is in the file
  // too but has no box here.
  const std::vector<bool> checked = {false, true, false, false, false, false};
  for (int option = 0; option < 6; ++option)
    EXPECT_EQ(form.OptionBox(option)->isChecked(), checked[static_cast<size_t>(option)]) << option;
  EXPECT_EQ(form.Picker(0)->dateTime(), ToQDateTime(46000.25));
  EXPECT_EQ(form.Picker(1)->dateTime(), ToQDateTime(46010.75));
  EXPECT_EQ(form.Picker(2)->dateTime(), ToQDateTime(46001.125));
  EXPECT_EQ(form.Picker(3)->dateTime(), ToQDateTime(46002.5));
  EXPECT_EQ(form.NameEdit()->text(), "HOT");
  EXPECT_EQ(form.NameEdit()->maxLength(), 30);
  form.reject();
}

TEST_F(LogFilterDialogTest, OkWithoutChangesWritesTheSameValues) {
  form.show();
  form.accept();
  const LogFilterSettings saved = store.Filter(0);
  EXPECT_TRUE(saved.Option[1]);
  EXPECT_TRUE(saved.Option[7]) << "flags without a box survive";
  EXPECT_EQ(saved.MinDate, 46000.25);
  EXPECT_EQ(saved.MaxDate, 46010.75);
  EXPECT_EQ(saved.MinTime, 46001.125);
  EXPECT_EQ(saved.MaxTime, 46002.5);
  EXPECT_EQ(saved.SensorName, "HOT");
  const IniFile ini(paths.Settings().string());
  EXPECT_EQ(ini.Value("General", "Left"), "12");
  EXPECT_EQ(ini.Value("LogFile", "MaxSize1"), "77");
}

TEST_F(LogFilterDialogTest, OkStoresTheEditsAndANameInUpperCase) {
  form.show();
  form.OptionBox(0)->click();
  form.OptionBox(1)->click();
  form.Picker(1)->setDateTime(ToQDateTime(46020.0));
  form.NameEdit()->clear();
  QTest::keyClicks(form.NameEdit(), "hot");
  EXPECT_EQ(form.NameEdit()->text(), "HOT") << "upper case as it is typed";
  // setText() bypasses typing, so this covers the stored form of the name: outer spaces dropped,
  // the inner one kept, Cyrillic raised as well.
  form.NameEdit()->setText("  холодильник 1 ");
  form.accept();
  const LogFilterSettings saved = store.Filter(0);
  EXPECT_TRUE(saved.Option[0]);
  EXPECT_FALSE(saved.Option[1]);
  EXPECT_EQ(saved.MaxDate, 46020.0);
  EXPECT_EQ(saved.MinDate, 46000.25);
  EXPECT_EQ(saved.SensorName, "ХОЛОДИЛЬНИК 1");
}

TEST_F(LogFilterDialogTest, CancelLeavesTheFileAsItWas) {
  const std::string before = File();
  form.show();
  form.OptionBox(3)->click();
  form.NameEdit()->setText("OTHER");
  form.reject();
  EXPECT_EQ(File(), before);
  form.show();
  EXPECT_FALSE(form.OptionBox(3)->isChecked()) << "the next show reads the file again";
  EXPECT_EQ(form.NameEdit()->text(), "HOT");
  form.reject();
}

TEST_F(LogFilterDialogTest, MissingLimitsAreTheCurrentTime) {
  // Opening the stream truncates the file, so all four limits from the constructor are gone.
  std::ofstream(paths.Settings()) << "[Filter]\nOption5=1\n";
  form.show();
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(form.Picker(i)->dateTime(), ToQDateTime(46100.5)) << i;
  EXPECT_TRUE(form.OptionBox(5)->isChecked());
  form.reject();
}

}  // namespace
}  // namespace fw
