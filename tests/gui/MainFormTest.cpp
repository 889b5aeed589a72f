// The main window on a station of the simulated network: what the operator sees follows the core.

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <thread>

#include "app/EventForm.h"
#include "app/HelpWindow.h"
#include "app/ImageList.h"
#include "app/LiveChart.h"
#include "app/SensorTableModel.h"
#include "app/StatusPanels.h"
#include "app/ThermoUnit.h"
#include "app/ThermometerGauge.h"
#include "app/TrayPresence.h"
#include "app/WSUnit1.h"
#include "station/SettingsStore.h"
#include "station/WindowSettings.h"
#include "tests/station/StationFixture.h"
#include "ui/LogObjUnit1.h"
#include "ui/ManUnit.h"
#include "ui/OptionUnit.h"
#include "ui/QtEventPump.h"
#include "ui/RadioGroup.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// Fixture for the window tests. A test first fills the bank through Prepare or PrepareFour, then
// calls OpenForm, which builds the window over that station, and then Run, which monitors for a
// given number of cycles. The order matters: Run and the checks dereference `form`, which is null
// until OpenForm has assigned it.
class MainFormTest : public StationTest {
 protected:
  // Normal, above its high limit, unreadable, switched off; every one on the chart.
  void PrepareFour() {
    // The positions count: below, devices[2] is made unreadable and devices[3] is switched off, so
    // a device inserted in the middle would shift both roles.
    const std::array<SimThermometer*, 4> devices{
        &Thermometer("Normal", 1, 20.0), &Thermometer("Hot", 2, 35.0), &Thermometer("Broken", 3, 20.0),
        &Thermometer("Off", 4, 20.0)};
    Prepare([&](TDS1820& sensors, TDS2405&, TPort&) {
      for (SimThermometer* device : devices) {
        TSensorInfo* record = Record(sensors, *device);
        record->Name = device->Name();
        // Marks the sensor as wanted on the chart but without a series yet; the series test finds
        // all four created at the first cycle.
        record->Params[prm::SeriesIndex] = kSeriesPending;
      }
      // Switched off in the station's record alone: the device stays on the simulated network
      // without a fault, so the row's "off" comes from the setting and not from a failed reading.
      Record(sensors, *devices[3])->Enabled = false;
    });
    // Set after Prepare, so the device is still present while its record is looked up and named.
    // From here on a reading of it fails while its record stays in the bank.
    devices[2]->ownFaults.absent = true;
  }

  // Builds the window over a new host and opens it. Start-up has finished its direct part on
  // return, so a warning or question it raised is already among the window's children.
  TMainForm& OpenForm() {
    auto registerFile = std::make_unique<SimulatedRegisters>();
    // The plain pointer is taken before the move, since `registerFile` is null afterwards. It owns
    // nothing and is good only as long as the object handed to the host lives.
    registers = registerFile.get();
    StationHost host{paths, Autostart(), Driver(), std::move(registerFile), [this] { return Today(); }};
    form = std::make_unique<TMainForm>(std::move(host), pump, player);
    form->Open();
    return *form;
  }

  // Monitors through the window's Start until `cycles` cycles have ended.
  void Run(int cycles, const std::function<void(int)>& afterCycle = {}) {
    // `done` and `afterCycle` are captured by reference in the handler below, so the handler must
    // not outlive this call. Counting starts at 1: Run(2) calls the step with 1, then 2, and stops
    // after the second.
    int done = 0;
    form->Front().OnCycleEnd([&](const std::vector<SensorReading>&) {
      ++done;
      if (afterCycle) afterCycle(done);
      // Stop comes after the test's step, so the step still sees a monitoring window. The
      // comparison is >=, so a further cycle after the limit would ask for Stop again instead of
      // running on.
      if (done >= cycles) form->Menus().Action(StopAction)->trigger();
    });
    // The call relies on the Start command returning when monitoring has ended: the next line
    // removes the handler, and with it both the counting and the Stop.
    form->Menus().Action(StartAction)->trigger();
    form->Front().OnCycleEnd(nullptr);
  }

  // The bank index serves as table row, chart series index and pop-up sensor alike, so one lookup
  // addresses a sensor in all these views. A missing name gives a negative value, which the row
  // test checks for before using it.
  int Row(const std::string& name) { return form->Core().TempLst.IndexOfName(name); }

  // Being a member of the derived class, the window is destroyed before the members of
  // StationTest, so what the base holds is still there while the window shuts down.
  std::unique_ptr<TMainForm> form;
};

// The station shows itself on the window only from the window's thread; a call from any other stops the
// program before it touches a widget.
TEST_F(MainFormTest, TheStationReachesTheWindowOnlyFromTheWindowsThread) {
  // In this style the child process runs the test binary anew up to the death statement, instead
  // of going on from a plain fork of a process that may already have several threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  PrepareFour();
  OpenForm();
  // The counterpart from the right thread: the same call reaches the status bar, so the death
  // below is due to the thread and not to the call itself.
  form->Core().Views.Status.SetLed(LedState::Converting);
  EXPECT_EQ(form->Status().Led(), LedPicture(LedState::Converting));
  // The thread is created inside the statement, hence in the child process only, and the join
  // keeps that process waiting there until the check has stopped it.
  EXPECT_DEATH(std::thread([&] { form->Core().Views.Status.SetLed(LedState::Paused); }).join(),
               "A view's role SetLed was called off its thread");
}

// The retry question after a session error waits for the operator without a loop of its own: the start-up
// returns at once, and the answer, whenever it comes, decides whether the session starts again.
TEST_F(MainFormTest, TheSessionErrorQuestionIsAnsweredLaterAndOkRetries) {
  PrepareFour();
  // Shorted before the window opens, so the very first session start fails and the question is
  // there as soon as OpenForm returns.
  network->Devices()[0]->ownFaults.shorted = true;
  OpenForm();
  EXPECT_EQ(form->MonitorState(), msNoNetwork);
  // Gives the box only when exactly one exists and it is visible. A box left over from an earlier
  // answer counts too, so besides "no question" a null can mean a second or a hidden box.
  const auto question = [&] {
    const QList<QMessageBox*> shown = form->findChildren<QMessageBox*>();
    return shown.size() == 1 && shown[0]->isVisible() ? shown[0] : nullptr;
  };
  // Cancel goes first, because it leaves the station without a network; a new StartSession then
  // raises the question again for the Ok pass.
  for (QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
    QMessageBox* box = question();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isModal());
    EXPECT_TRUE(box->text().endsWith("Повторить?")) << box->text().toStdString();
    // The short is removed before the click, so that the retry which Ok sets off finds a working
    // network. For Cancel it stays, which is what makes the next StartSession fail again.
    if (answer == QMessageBox::Ok) network->Devices()[0]->ownFaults.shorted = false;
    box->button(answer)->click();
    if (answer == QMessageBox::Cancel) {
      // Lets the event loop run for a while, so that a retry wrongly queued by Cancel would have
      // time to change the state or bring up another question.
      QTest::qWait(50);
      EXPECT_EQ(form->MonitorState(), msNoNetwork);
      EXPECT_FALSE(question());
      form->Core().StartSession();  // as the options dialog's OK does
    }
  }
  // The retry need not be finished when the click returns, so the state is awaited with the event
  // loop running rather than read at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->MonitorState() == msStopped; }));
  EXPECT_FALSE(question());
}

// The journal window shows the journal as the station last told it: newest first, following every entry
// while shown, empty while closed, and cleared through the station.
TEST_F(MainFormTest, TheJournalWindowFollowsTheJournalItIsTold) {
  Thermometer("Normal", 1, 20.0);
  Prepare();
  OpenForm();
  TEventForm& events = form->Events();
  JournalModel& list = events.Model();
  const EventLog& journal = form->Core().Journal;
  // Row 0 of the model is compared with journal.Items(0), the newest entry; column 0 holds the
  // date and column 1 the event text.
  const auto top = [&](int column) { return list.data(list.index(0, column), Qt::DisplayRole).toString(); };
  EXPECT_EQ(list.rowCount(), 0) << "closed";
  form->Menus().Action(EventAction)->trigger();
  ASSERT_EQ(list.rowCount(), static_cast<int>(journal.Count()));
  EXPECT_EQ(top(1).toStdString(), journal.Items(0)->Event);
  // The monitoring run adds entries while the window is shown. The list has to grow with them
  // without being reopened, and the stop message has to end up on top.
  Run(1);
  EXPECT_EQ(list.rowCount(), static_cast<int>(journal.Count()));
  EXPECT_EQ(top(0).toStdString(), journal.Items(0)->Date);
  EXPECT_EQ(top(1), QStringLiteral("Наблюдение остановлено"));
  events.close();
  EXPECT_EQ(list.rowCount(), 0);
  // Written while the window is closed: the list stays empty, and the entry must appear at the
  // next opening, which fills the list from the journal anew.
  form->Core().AddJournal("Пока закрыто");
  form->Menus().Action(EventAction)->trigger();
  EXPECT_EQ(top(1), QStringLiteral("Пока закрыто"));
  // Both counts are checked, since emptying just the list would leave the station's journal
  // untouched and bring the entries back at the next opening.
  events.ClearItemClick();
  EXPECT_EQ(journal.Count(), 0u);
  EXPECT_EQ(list.rowCount(), 0);
}

// The network holds a switch and no thermometer, so opening the window raises the warning.
// OpenForm has already returned when the box is found visible, which shows that the box did not
// block the start-up.
TEST_F(MainFormTest, TheNoSensorWarningWaitsWithoutALoopAndItsHelpOpensTheTopic) {
  Switch("S", 10);
  Prepare();
  OpenForm();
  const QList<QMessageBox*> shown = form->findChildren<QMessageBox*>();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0]->isVisible());
  EXPECT_EQ(shown[0]->text(), "Датчики отсутствуют!");
  shown[0]->button(QMessageBox::Help)->click();
  const auto* help = form->findChild<HelpWindow*>();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(help->CurrentPage().toString().endsWith("/sensors.html"))
      << help->CurrentPage().toString().toStdString();
}

// What each command shows in each state: the table of the monitoring controller.
TEST_F(MainFormTest, ActionsFollowEveryState) {
  PrepareFour();
  OpenForm();
  using Row = std::array<bool, 4>;  // running, stopped, no network, paused
  // One row per command, indexed by the state columns named above. StartAction {false, true,
  // false, true}, for example, is usable when stopped or paused and disabled when running or
  // without a network. A new command needs a row here to be covered.
  const std::vector<std::pair<TStationAction, Row>> table = {
      {StartAction, {false, true, false, true}},     {PauseAction, {true, false, false, true}},
      {StopAction, {true, false, false, true}},      {ManagerAction, {false, true, false, false}},
      {SavePicChart, {true, false, false, true}},    {PrintChart, {true, false, false, true}},
      {LogObjAction, {false, true, true, true}},     {OptionAction, {true, true, true, true}},
      {EventAction, {true, true, true, true}},       {ExitAction, {true, true, true, true}},
      {HelpContents1, {true, true, true, true}},     {SensorOnAction, {true, true, false, true}},
      {AlarmOnAction, {true, true, false, true}},    {LogOnAction, {true, true, false, true}},
      {SoundOnAction, {true, true, false, true}},    {TrayOnAction, {true, true, false, true}},
      {NoSoundAction, {false, false, false, false}},
  };
  // `column` picks the state within a row and must match the state the window is in at the call;
  // `state` serves only the failure message.
  auto check = [&](int column, const char* state) {
    for (const auto& [action, row] : table)
      EXPECT_EQ(form->Menus().Action(action)->isEnabled(), row[static_cast<size_t>(column)])
          << ActionInfo(action).name << " in " << state;
    // The chart button is a tool button and not one of the actions, so it is compared with the
    // save command, whose state it has to share.
    EXPECT_EQ(form->Menus().chartButton->isEnabled(), form->Menus().Action(SavePicChart)->isEnabled())
        << state;
  };
  check(1, "msStopped");
  Run(1, [&](int) {
    check(0, "msRunning");
    EXPECT_TRUE(form->Status().GaugeShown());
    // Pausing inside the step means that Run's own Stop is then given from the paused state, which
    // works because StopAction is enabled in the paused column.
    form->Menus().Action(PauseAction)->trigger();
    check(3, "msPaused");
    EXPECT_EQ(form->Status().Led(), LedPicture(LedState::Paused));
  });
  check(1, "msStopped again");
  EXPECT_FALSE(form->Status().GaugeShown());
  // The state is set directly, without a fault on the network: SetState stores it and ChangeState
  // is called next, before the commands are checked against the "no network" column.
  form->Core().Monitor.SetState(msNoNetwork);
  form->Core().Monitor.ChangeState();
  check(2, "msNoNetwork");
}

// Opens the manager, renames a sensor in the station's bank and closes the dialog with reject. The
// new name must survive, because the rename acts on the bank at once and is not held back until
// the dialog is accepted.
TEST_F(MainFormTest, TheManagerCommandOpensTheManagerOnTheStationsBanksWithoutALoopOfItsOwn) {
  PrepareFour();
  OpenForm();
  TManagerForm& manager = form->Manager();
  form->Menus().Action(ManagerAction)->trigger();
  ASSERT_TRUE(manager.isVisible());  // the command has returned with the dialog open
  EXPECT_TRUE(manager.isModal());
  // These three are enabled in the stopped state, so it is the open manager that holds them back.
  // The loop after reject checks that they are given back.
  for (TStationAction held : {ManagerAction, OptionAction, StartAction})
    EXPECT_FALSE(form->Menus().Action(held)->isEnabled()) << held;
  manager.Select(form->Core().Manager.Find("Hot"));
  EXPECT_EQ(manager.Pages().stack->currentWidget(), manager.Pages().thermometer.page);
  form->Core().Manager.Rename(*manager.Selected(), "Kitchen");
  manager.reject();
  EXPECT_TRUE(form->findChildren<QMessageBox*>().isEmpty());
  // Row("Kitchen") looks the new name up in the bank and the cell shows what the table displays,
  // so both have to know the rename.
  EXPECT_EQ(form->TableModel().CellText(Row("Kitchen"), SensorTableModel::colName), "Kitchen");
  for (TStationAction freed : {ManagerAction, OptionAction, StartAction})
    EXPECT_TRUE(form->Menus().Action(freed)->isEnabled()) << freed;
}

// Exit is called while the modal manager is still open. The window has to close the dialog on its
// way out, and the station must be back in the stopped state afterwards.
TEST_F(MainFormTest, AWindowClosedWhileTheManagerIsOpenTakesTheManagerBackFirst) {
  PrepareFour();
  OpenForm();
  form->Menus().Action(ManagerAction)->trigger();
  ASSERT_TRUE(form->Manager().isVisible());
  form->ExitActionExecute();
  EXPECT_FALSE(form->Manager().isVisible());
  EXPECT_EQ(form->MonitorState(), msStopped);
}

// The rows are checked from inside a cycle, where the temperatures and alarm states come from the
// readings just taken.
TEST_F(MainFormTest, TableRowsShowEveryKindOfReading) {
  PrepareFour();
  OpenForm();
  SensorTableModel& table = form->TableModel();
  Run(1, [&](int) {
    // Expected contents of one row. `state` is compared as a whole vector, so the order of the
    // pictures and their number count as well: two for Normal, a third for Hot, a single one for
    // Broken, none for Off.
    struct Case {
      const char* name;
      const char* temperature;
      int alarmState;
      std::vector<PlacedPicture> state;
    };
    const Case cases[] = {
        {"Normal", "20.000°C", atNormal, {{PictureList::Shared, 0, 4}, {PictureList::Thermo, 1, 22}}},
        {"Hot",
         "35.000°C",
         atHigh,
         {{PictureList::Shared, 0, 4}, {PictureList::Thermo, 1, 22}, {PictureList::Thermo, 3, 40}}},
        {"Broken", "Sensor not found", atError, {{PictureList::Shared, 1, 4}}},
        {"Off", "Выкл.", atOff, {}},
    };
    for (const Case& c : cases) {
      const int row = Row(c.name);
      // A missing name would make the later row checks meaningless. ASSERT leaves just this step's
      // lambda, not the test, so Run still goes on to its Stop.
      ASSERT_GE(row, 0) << c.name;
      EXPECT_EQ(table.CellText(row, SensorTableModel::colName).toStdString(), c.name);
      EXPECT_EQ(table.CellText(row, SensorTableModel::colTemperature).toStdString(), c.temperature) << c.name;
      EXPECT_EQ(table.RowState(row).alarmState, c.alarmState) << c.name;
      EXPECT_EQ(table.CellPictures(row, SensorTableModel::colState), c.state) << c.name;
    }
    // PrepareFour sets no limits, so these are the ones the records got when the bank was
    // prepared. With 10 and 30, Normal at 20 lies between them and Hot at 35 lies above.
    EXPECT_EQ(table.CellText(Row("Hot"), SensorTableModel::colHigh).toStdString(), "30°C");
    EXPECT_EQ(table.CellText(Row("Normal"), SensorTableModel::colLow).toStdString(), "10°C");
  });
}

// Follows the chart over two cycles. The series count must stay at four in the second one, so
// series are made once and then extended, while the point style follows the latest reading.
TEST_F(MainFormTest, SeriesTakeThePointStyleOfTheLatestReading) {
  PrepareFour();
  OpenForm();
  LiveChart& chart = form->Chart();
  Run(2, [&](int cycle) {
    ASSERT_EQ(chart.SeriesCount(), 4);
    for (int i = 0; i < 4; ++i)  // created in bank order at the first cycle
      EXPECT_EQ(chart.Series(i)->name().toStdString(), form->Core().TempLst.Items(i)->Name);
    // An invalid colour, as for Off, means "not compared": without a point shape there is no brush
    // worth checking.
    struct Case {
      const char* name;
      QCPScatterStyle::ScatterShape shape;
      QColor colour;
    };
    const Case cases[] = {{"Normal", QCPScatterStyle::ssCircle, QColor(0, 255, 0)},
                          {"Hot", QCPScatterStyle::ssTriangle, Qt::red},
                          {"Broken", QCPScatterStyle::ssSquare, Qt::black},
                          {"Off", QCPScatterStyle::ssNone, QColor()}};
    for (const Case& c : cases) {
      const QCPGraph* series = chart.Series(Row(c.name));
      ASSERT_NE(series, nullptr) << c.name;
      EXPECT_EQ(series->name().toStdString(), c.name);
      EXPECT_EQ(series->scatterStyle().shape(), c.shape) << c.name;
      if (c.colour.isValid()) {
        EXPECT_EQ(series->scatterStyle().brush().color(), c.colour) << c.name;
      }
    }
    // A failed reading still takes its place in the history: after cycle 1 the count is 1, after
    // cycle 2 it is 2. The stored value is NaN, so the time axis keeps its step and no false
    // temperature is drawn.
    const SeriesHistory& broken = chart.History(Row("Broken"));
    ASSERT_EQ(broken.Count(), static_cast<size_t>(cycle));
    EXPECT_TRUE(std::isnan(broken.Value(0))) << "an error leaves a gap";
  });
  EXPECT_EQ(chart.SeriesCount(), 0) << "Stop clears the chart";
}

// Walks the tray icon through its looks: ready, then the digits of the chosen sensor, then a high
// alarm, then an error, and ready again after Stop. An alarm or error takes precedence over the
// digits.
TEST_F(MainFormTest, TrayShowsTheWorstStateOrTheChosenDigits) {
  Thermometer("Normal", 1, 20.0);
  SimThermometer& hot = Thermometer("Hot", 2, 20.0);
  Prepare();
  OpenForm();
  TrayPresence& tray = form->Tray();
  EXPECT_EQ(tray.Picture(), TrayLook::Ready);
  EXPECT_TRUE(tray.Hint().contains(QStringLiteral("Датчиков-2")));
  // Chooses by bank index. Both thermometers stand at 20 degrees in the first cycle and the name
  // is read from the bank, so the expected hint holds whichever of them comes first.
  form->Core().Tray.ChooseTraySensor(0);
  Run(3, [&](int cycle) {
    if (cycle == 1) {
      EXPECT_EQ(tray.Picture(), TrayLook::Digits);
      EXPECT_EQ(tray.Hint().toStdString(),
                "Датчик \"" + form->Core().TempLst.Items(0)->Name + "\": 20.000°C");
      EXPECT_EQ(tray.LIcon().LedColor, QColor(Qt::red)) << "above freezing";
      // Changed after the readings of cycle 1 are in, so it shows in cycle 2: 40 degrees gives the
      // high alarm. The fault set in cycle 2 shows in cycle 3 in the same way.
      SetCelsius(hot, 40.0);
    } else if (cycle == 2) {
      EXPECT_EQ(tray.Picture(), TrayLook::High);
      EXPECT_EQ(tray.Hint(), QStringLiteral("Тревога макс."));
      hot.ownFaults.absent = true;
    } else {
      EXPECT_EQ(tray.Picture(), TrayLook::Error);
      EXPECT_EQ(tray.Hint(), QStringLiteral("Ошибка датчика или сети"));
    }
  });
  EXPECT_EQ(tray.Picture(), TrayLook::Ready) << "Stop";
}

// Switches the language in the middle of monitoring and back again after the stop. Texts already
// on display, such as the chart title and the last status event, have to change with it, not just
// those written later.
TEST_F(MainFormTest, LanguageSwitchRedatesTheChartTitle) {
  // The language files are put into the station's own folder before the window opens, so that both
  // languages are known by the time Find looks them up.
  const fs::path lang = paths.home / "Lang";
  fs::create_directories(lang);
  for (const char* name : {"English.lng", "Русский.lng"})
    fs::copy_file(fs::path(FW_SOURCE_DIR) / "resources" / "lang" / name, lang / name);
  Thermometer("Normal", 1, 20.0);
  Prepare();
  OpenForm();
  Languages& langs = form->Core().Langs;
  const int english = langs.Find("English"), russian = langs.Find("Русский");
  ASSERT_GE(english, 0);
  EXPECT_EQ(form->Chart().TitleText(), QStringLiteral("График"));
  // Month names and Qt's own buttons follow the interface language, whatever the desktop's locale.
  const int month = DecodeDateTime(Today()).month;
  // Months count from 1 and the split list from 0, hence month - 1: March, month 3, takes element
  // 2, "марта". The month comes from the station's clock, so the test does not depend on the real
  // date.
  const QString ruMonth = QString(
                              "января,февраля,марта,апреля,мая,июня,июля,августа,сентября,октября,"
                              "ноября,декабря")
                              .split(',')[month - 1];
  const QString enMonth = QString(
                              "January,February,March,April,May,June,July,August,September,October,"
                              "November,December")
                              .split(',')[month - 1];
  // Looks up one of Qt's own button texts. It is a function and not a stored string, because the
  // result depends on the translators installed at the moment of the call.
  const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
  EXPECT_EQ(yes(), QStringLiteral("&Да"));
  Run(1, [&](int) {
    EXPECT_TRUE(form->Chart().TitleText().startsWith(QStringLiteral("Температура на ")))
        << form->Chart().TitleText().toStdString();
    // The spaces on both sides make the month match as a whole word between the day and the year
    // instead of as part of another word.
    EXPECT_TRUE(form->Chart().TitleText().contains(" " + ruMonth + " "))
        << form->Chart().TitleText().toStdString();
    EXPECT_NE(form->Core().Now().find(ruMonth.toStdString()), std::string::npos) << form->Core().Now();
    form->LangClick(english);
    EXPECT_TRUE(form->Chart().TitleText().startsWith(QStringLiteral("Temperature on ")))
        << form->Chart().TitleText().toStdString();
    EXPECT_TRUE(form->Chart().TitleText().contains(" " + enMonth + " "))
        << form->Chart().TitleText().toStdString();
    EXPECT_EQ(form->Menus().Action(StartAction)->text(), QStringLiteral("Start monitoring"));
    EXPECT_EQ(form->TableModel().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Sensor"));
    EXPECT_EQ(yes(), QStringLiteral("&Yes"));
  });
  // Only the end is compared, because other text precedes the dash. The stop took place after the
  // switch, so the message is already in English.
  EXPECT_TRUE(form->Status().Text(spEvent).endsWith(QStringLiteral("-Monitoring stopped")))
      << form->Status().Text(spEvent).toStdString();
  // No new event is written between this switch and the check of the status panel, so the Russian
  // stop message there has to be the English one translated back.
  form->LangClick(russian);
  EXPECT_EQ(form->Chart().TitleText(), QStringLiteral("График")) << "stopped: the plain title";
  EXPECT_EQ(form->Menus().Action(StartAction)->text(), QStringLiteral("Начать наблюдение"));
  EXPECT_EQ(form->Core().Settings.Startup.Lang, "Русский");
  EXPECT_TRUE(form->Status().Text(spEvent).endsWith(QStringLiteral("-Наблюдение остановлено")))
      << form->Status().Text(spEvent).toStdString();
  EXPECT_EQ(yes(), QStringLiteral("&Да"));
}

// A click on a legend entry puts the series' name in the window title and makes its sensor the one
// the pop-up commands act on.
TEST_F(MainFormTest, LegendClickNamesTheWindowAfterTheSeriesAndChoosesItsSensor) {
  PrepareFour();
  OpenForm();
  LiveChart& chart = form->Chart();
  Run(1, [&](int) {
    chart.Refresh();
    QCPAbstractLegendItem* hot = nullptr;
    // The legend can hold items of other kinds, so the cast picks those that stand for a
    // plottable. The entry is found by the series' name and not by its position.
    for (int i = 0; i < chart.legend->itemCount(); ++i)
      if (auto* entry = qobject_cast<QCPPlottableLegendItem*>(chart.legend->item(i)))
        if (entry->plottable()->name() == "Hot") hot = entry;
    ASSERT_NE(hot, nullptr);
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The chart's signal is emitted directly, so the result does not depend on where the legend is
    // laid out. The event lives on the stack and is valid only during this call.
    emit chart.legendClick(chart.legend, hot, &click);
    EXPECT_EQ(form->windowTitle(), "Hot");
    EXPECT_EQ(form->PopupSensor(), Row("Hot"));
    form->Menus().sensorPopup->hide();
  });
}

// A modal dialog of the window has no event loop of its own, so the station measures on behind it.
TEST_F(MainFormTest, MonitoringGoesOnBehindTheDialogsOpenWhileItRuns) {
  Thermometer("Normal", 1, 20.0);
  // The interval and the conversion are made very short because this test runs on the real event
  // pump, where waiting takes real time.
  Prepare({}, [](StationSettings& settings) {
    settings.Measurement.IntervalT = 0.02;
    settings.Measurement.TConvert = 5;
  });
  // Declared before the window and therefore destroyed after it. The test builds its window itself
  // because OpenForm would use the simulated pump of the other tests.
  QtEventPump realTime;
  StationHost host{paths, Autostart(), Driver(), std::make_unique<SimulatedRegisters>(),
                   [this] { return Today(); }};
  TMainForm window(std::move(host), realTime, player);
  window.Open();
  int cycles = 0;
  bool stopped = false;
  // Each dialog is opened in one cycle and checked two cycles later: options from 2 to 4, the
  // about box from 4 to 6, the chart's two dialogs from 6 to 8. The later cycle can only come if
  // the station measured on behind the dialog.
  window.Front().OnCycleEnd([&](const std::vector<SensorReading>&) {
    ++cycles;
    if (cycles == 2) window.Menus().Action(OptionAction)->trigger();
    if (cycles == 4) {
      EXPECT_TRUE(window.Options().isVisible());
      window.Options().reject();
      window.Menus().about->trigger();
    }
    // Counts visible dialogs, because findChildren also returns those that exist but are hidden,
    // such as the options dialog after its reject.
    const auto openDialogs = [&] {
      const QList<QDialog*> dialogs = window.findChildren<QDialog*>();
      return std::count_if(dialogs.begin(), dialogs.end(), [](QDialog* d) { return d->isVisible(); });
    };
    const auto closeDialogs = [&] {
      for (QDialog* dialog : window.findChildren<QDialog*>())
        dialog->reject();
    };
    if (cycles == 6) {
      EXPECT_EQ(openDialogs(), 1) << "the about box is still open";
      closeDialogs();
      window.Menus().Action(SavePicChart)->trigger();
      window.Menus().Action(PrintChart)->trigger();
    }
    if (cycles == 8) {
      EXPECT_EQ(openDialogs(), 2) << "the chart's file dialog and page setup are still open";
      closeDialogs();
      window.Menus().Action(StopAction)->trigger();
      stopped = true;
    }
  });
  // Start is triggered from the event loop that qWaitFor runs below, so the time limit is already
  // counting when monitoring begins.
  QTimer::singleShot(0, &window, [&] { window.Menus().Action(StartAction)->trigger(); });
  // A dialog that stopped the station would wait for ever: it is closed after a while, and then fails.
  QTimer::singleShot(20000, &window, [&] {
    for (QDialog* dialog : window.findChildren<QDialog*>())
      dialog->reject();
  });
  // The limit of 30 s lies beyond the 20 s after which the dialogs are closed, so a station held
  // up by a dialog gets time to go on and fail its own check before the wait gives up.
  EXPECT_TRUE(QTest::qWaitFor([&] { return stopped; }, 30000)) << cycles << " cycles";
  // `cycles` and `stopped` were declared after the window and are destroyed before it, so the
  // handler that refers to them is removed first.
  window.Front().OnCycleEnd(nullptr);
}

// The thermometer window belongs to one sensor at a time, and that choice lives in the vfThermo
// bit of the sensor's record. Menu items, pop-up check marks and the operator's close all have to
// agree with that bit.
TEST_F(MainFormTest, ThermometerAndTrayMenuItemsAndTheOperatorsCloseSetTheSensorsFlags) {
  PrepareFour();
  OpenForm();
  // Gives the vfThermo bit of the named sensor's record: nonzero while its thermometer is switched
  // on, zero otherwise.
  const auto flags = [&](const char* name) {
    return form->Core().TempLst.Items(Row(name))->Params[prm::ViewFlags] & vfThermo;
  };
  TThermoForm& thermo = form->Thermo();
  Run(1, [&](int) {
    // Opens the pop-up for Normal, so that the menu item triggered next acts on that sensor. The
    // same pair follows for Hot and must move the thermometer over, clearing Normal's bit.
    form->LegendPopupPopup(Row("Normal"), {});
    form->Menus().showThermo->trigger();
    form->LegendPopupPopup(Row("Hot"), {});
    EXPECT_FALSE(form->Menus().showThermo->isChecked());
    form->Menus().showThermo->trigger();  // one sensor at a time
    EXPECT_EQ(thermo.windowTitle(), "Hot");
    EXPECT_TRUE(thermo.isVisible());
    EXPECT_EQ(thermo.Gauge()->Value(), 35.0) << "the reading this cycle showed";
    EXPECT_FALSE(flags("Normal"));
    EXPECT_TRUE(flags("Hot"));
    form->Menus().Action(TrayOnAction)->trigger();
    form->LegendPopupPopup(Row("Hot"), {});
    EXPECT_TRUE(form->Menus().showThermo->isChecked()) << "the menu shows the row's own copy";
    EXPECT_TRUE(form->Menus().Action(TrayOnAction)->isChecked()) << "as the tray's sensor it was told of";
    form->Menus().sensorPopup->hide();
    // Closing the window as the operator would must clear the sensor's bit too; otherwise the
    // pop-up would still show the item as checked.
    thermo.close();
    EXPECT_FALSE(flags("Hot"));
    form->LegendPopupPopup(Row("Hot"), {});
    EXPECT_FALSE(form->Menus().showThermo->isChecked());
    form->Menus().sensorPopup->hide();
  });
}

// The scale's limits are stored in Celsius and shown in the chosen unit, so the same stored values
// give other numbers in the two fields once the unit changes.
TEST_F(MainFormTest, ThermometerScaleFollowsTheSettingsAndTheUnit) {
  Thermometer("Normal", 1, 20.0);
  Prepare();
  OpenForm();
  TThermoForm& thermo = form->Thermo();
  using Fields = std::pair<QString, QString>;
  // The pair holds the upper field first, then the lower one, while WriteThermoScale below is
  // given the lower limit first: {0, 30} is expected back as "30", "0".
  const auto fields = [&] { return std::pair(thermo.MaxTEdit()->text(), thermo.MinTEdit()->text()); };
  {
    IniFile ini(paths.Settings().string());
    WriteThermoScale(ini, {0, 30});
    // The scale has to be in the settings file before ApplyOptions, which takes it from there; a
    // failed save would make the checks that follow pointless.
    ASSERT_TRUE(ini.Save());
  }
  form->Core().ApplyOptions(false);
  EXPECT_EQ(fields(), Fields("30", "0"));
  // The unit is changed in memory and the scale file is left as it is. The fields are converted:
  // 30 * 9 / 5 + 32 = 86 and 0 * 9 / 5 + 32 = 32.
  form->Core().Settings.Measurement.TempFormat = tfFarenheit;
  form->Core().ApplyOptions(false);
  EXPECT_EQ(fields(), Fields("86", "32"));
}

// With the hide-to-tray mode, closing the window hides the thermometer along with it, and bringing
// the window back shows both again, as long as monitoring still runs.
TEST_F(MainFormTest, ThermometerGoesToTheTrayAndComesBackWithTheMainWindow) {
  Thermometer("Normal", 1, 20.0);
  Prepare();
  OpenForm();
  // Set in the record before Start, so the thermometer is already on show when the first cycle
  // ends.
  form->Core().TempLst.Items(0)->Params[prm::ViewFlags] |= vfThermo;
  TThermoForm& thermo = form->Thermo();
  form->SetCloseMode(cmHideToTray);
  Run(1, [&](int) {
    ASSERT_TRUE(thermo.isVisible());
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(thermo.isVisible());
    form->Tray().BringBack();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(thermo.isVisible());
    form->close();  // the Stop that ends this cycle comes while the window is in the tray
  });
  form->Tray().BringBack();
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(thermo.isVisible()) << "monitoring stopped meanwhile";
}

// Cycle 1 runs with the chart switched off and the window in the tray, and neither a series nor
// the thermometer may appear. Both are then allowed, and cycle 2 must bring them.
TEST_F(MainFormTest, AHiddenChartTakesNoPointAndAWindowInTheTrayShowsNoThermometer) {
  Thermometer("Normal", 1, 20.0);
  Prepare();
  OpenForm();
  form->Core().TempLst.Items(0)->Params[prm::ViewFlags] |= vfThermo;
  form->Core().PutOnChart({form->Core().TempLst.Items(0)->SerialText});
  form->SetCloseMode(cmHideToTray);
  QAction* chartItem = form->Menus().viewItems[2];
  LiveChart& chart = form->Chart();
  TThermoForm& thermo = form->Thermo();
  chartItem->trigger();
  // The item toggles, so the test needs it to have been on before; from here on it must be off, or
  // the later trigger would hide the chart instead of showing it.
  ASSERT_FALSE(chartItem->isChecked());
  form->close();
  Run(2, [&](int cycle) {
    if (cycle == 1) {
      EXPECT_EQ(chart.SeriesCount(), 0);
      EXPECT_FALSE(thermo.isVisible());
      chartItem->trigger();
      form->Tray().BringBack();
      // hide() and not close(): closing would clear the sensor's bit, as the operator's close
      // does. With the bit kept, the next cycle has to show the thermometer again by itself.
      thermo.hide();
    } else {
      ASSERT_EQ(chart.SeriesCount(), 1);
      // One point after two cycles: the reading missed while the chart was hidden is not added
      // afterwards.
      EXPECT_EQ(chart.History(0).Count(), 1u);
      EXPECT_TRUE(thermo.isVisible());
    }
  });
}

// Where each visible text comes from, so that a failure names the piece that is still untranslated.
struct ShownText {
  QString where;
  QString text;
};

// True as soon as one letter belongs to the Cyrillic script. Digits, punctuation and the degree
// sign have no such script, so readings and dates in numbers pass, and an empty text gives false.
bool HasCyrillic(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

// Collects a menu's texts and descends into its submenus, extending `where` with each item's text.
// A null menu adds nothing, so callers may pass a menu that does not exist.
void CollectMenu(const QMenu* menu, const QMenu* skip, const QString& where, std::vector<ShownText>& out) {
  if (!menu) return;
  out.push_back({where + " title", menu->title()});
  // Checked after the title has been collected, so the language menu's own title is still tested
  // and just the names inside it are left out.
  if (menu == skip) return;  // language names are their own words
  for (const QAction* action : menu->actions()) {
    const QString item = where + " > " + action->text();
    out.push_back({item, action->text()});
    out.push_back({item + " tooltip", action->toolTip()});
    out.push_back({item + " status tip", action->statusTip()});
    if (action->menu()) CollectMenu(action->menu(), skip, item, out);
  }
}

// Every text the operator reads in the window, its bars, menus, table, chart, tray and journal.
std::vector<ShownText> WindowTexts(TMainForm& form) {
  std::vector<ShownText> out{{"window title", form.windowTitle()}};
  const MainMenus& menus = form.Menus();
  for (const QAction* action : form.menuBar()->actions())
    if (action->menu()) CollectMenu(action->menu(), menus.langMenu, "menu", out);
  for (const QMenu* popup : {menus.sensorPopup, menus.trayPopup})
    CollectMenu(popup, menus.langMenu, "pop-up", out);
  for (const QToolBar* bar : form.findChildren<QToolBar*>()) {
    out.push_back({"toolbar title", bar->windowTitle()});
    for (const QAction* action : bar->actions()) {
      out.push_back({"toolbar " + action->text(), action->text()});
      out.push_back({"toolbar " + action->text() + " tooltip", action->toolTip()});
      out.push_back({"toolbar " + action->text() + " status tip", action->statusTip()});
      if (action->menu()) CollectMenu(action->menu(), menus.langMenu, "toolbar", out);
    }
  }
  if (menus.chartButton) CollectMenu(menus.chartButton->menu(), menus.langMenu, "chart button", out);
  // Steps through the panels by number, both ends included, which requires the enumerators from
  // spAdapter to spEvent to be consecutive.
  for (int panel = spAdapter; panel <= spEvent; ++panel)
    out.push_back(
        {QString("status panel %1").arg(panel), form.Status().Text(static_cast<TStatusPanel>(panel))});
  out.push_back({"simple status panel", form.Status().SimpleText()});
  for (const QWidget* panel : form.statusBar()->findChildren<QWidget*>())
    out.push_back({"status bar hint " + panel->objectName(), panel->toolTip()});
  const SensorTableModel& table = form.TableModel();
  for (int column = 0; column < table.columnCount(); ++column) {
    out.push_back({QString("table header %1").arg(column),
                   table.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()});
    for (int row = 0; row < table.rowCount(); ++row)
      out.push_back({QString("table cell %1,%2").arg(row).arg(column),
                     table.data(table.index(row, column), Qt::DisplayRole).toString()});
  }
  LiveChart& chart = form.Chart();
  out.push_back({"chart title", chart.TitleText()});
  out.push_back({"chart x axis", chart.xAxis->label()});
  out.push_back({"chart y axis", chart.yAxis->label()});
  for (int i = 0; i < chart.legend->itemCount(); ++i)
    if (auto* entry = qobject_cast<QCPPlottableLegendItem*>(chart.legend->item(i)))
      out.push_back({"chart legend", entry->plottable()->name()});
  out.push_back({"tray tooltip", form.Tray().Hint()});
  const TThermoForm& thermo = form.Thermo();
  out.push_back({"thermometer title", thermo.windowTitle()});
  out.push_back({"thermometer caption", thermo.Gauge()->Caption()});
  for (const QLabel* label : thermo.findChildren<QLabel*>())
    out.push_back({"thermometer label", label->text()});
  for (const QGroupBox* box : thermo.findChildren<QGroupBox*>())
    out.push_back({"thermometer box", box->title()});
  TOptionForm& options = form.Options();
  // Called directly so that the dialog fills its controls as for a showing, while it stays closed.
  // The labels, buttons and choices gathered below are then the ones the operator would find.
  options.FormShow();
  out.push_back({"options title", options.windowTitle()});
  for (int page = 0; page < options.PageControl1()->count(); ++page)
    out.push_back({"options page", options.PageControl1()->tabText(page)});
  for (const QLabel* label : options.findChildren<QLabel*>())
    out.push_back({"options label " + label->objectName(), label->text()});
  for (const QAbstractButton* button : options.findChildren<QAbstractButton*>()) {
    out.push_back({"options button " + button->objectName(), button->text()});
    out.push_back({"options hint " + button->objectName(), button->toolTip()});
  }
  for (const QGroupBox* box : options.findChildren<QGroupBox*>())
    out.push_back({"options box " + box->objectName(), box->title()});
  // Takes every choice of a list and not just the current one, so an untranslated entry is found
  // even when it is not selected.
  for (const QComboBox* combo : options.findChildren<QComboBox*>())
    for (int item = 0; item < combo->count(); ++item)
      out.push_back({"options choice " + combo->objectName(), combo->itemText(item)});
  const EventLog& journal = form.Core().Journal;
  for (size_t i = 0; i < journal.Count(); ++i) {
    const EventEntry& entry = *journal.Items(i);
    for (const std::string& text : {entry.Date, entry.Event, entry.Extra})
      out.push_back({QString("journal entry %1").arg(i), QString::fromStdString(text)});
  }
  return out;
}

// With English chosen, no Russian word is left anywhere in the window, running or stopped.
TEST_F(MainFormTest, EnglishWindowShowsNoCyrillicText) {
  const fs::path lang = paths.home / "Lang";
  fs::create_directories(lang);
  fs::copy_file(fs::path(FW_SOURCE_DIR) / "resources" / "lang" / "English.lng", lang / "English.lng");
  PrepareFour();
  // The language is stored before the window opens, so that start-up itself already runs in
  // English. Switching later would leave the entries written during start-up untested as first
  // written.
  StationSettings settings = SettingsStore(paths).Read();
  settings.Startup.Lang = "English";
  ASSERT_TRUE(SettingsStore(paths).Save(settings));
  OpenForm();
  ASSERT_EQ(form->Core().Settings.Startup.Lang, "English");
  // The switched-off sensor is chosen because its reading is a word and not a number: the Russian
  // table shows "Выкл." for it, so the thermometer has a text to translate.
  form->Core().TempLst.Items(Row("Off"))->Params[prm::ViewFlags] |= vfThermo;
  const auto expectEnglish = [&](const char* moment) {
    for (const ShownText& shown : WindowTexts(*form))
      EXPECT_FALSE(HasCyrillic(shown.text))
          << moment << ", " << shown.where.toStdString() << ": " << shown.text.toStdString();
  };
  Run(2, [&](int cycle) {
    form->Chart().Refresh();
    // Checked in the second cycle, when the series, readings and journal entries of a running
    // station are in place; the same texts are gathered again after the stop.
    if (cycle == 2) expectEnglish("running");
  });
  expectEnglish("stopped");
}

// The viewer and the station's writer each have their own log object, and the log is handed from
// one to the other: while the viewer is open the writer is closed, and after reject it is the
// other way round.
TEST_F(MainFormTest, TheLogCommandShowsTheLogWithoutALoopOfItsOwnAndGivesItBackBeforeAClose) {
  PrepareFour();
  OpenForm();
  TLogObjForm& viewer = form->LogViewer();
  const TDSLog& writer = form->Core().Log.Log;
  form->Menus().Action(LogObjAction)->trigger();
  ASSERT_TRUE(viewer.isVisible());  // the command has returned with the viewer open
  EXPECT_TRUE(viewer.isModal());
  EXPECT_TRUE(viewer.Log().GetOpen());
  EXPECT_FALSE(writer.GetOpen());
  viewer.reject();
  EXPECT_FALSE(viewer.Log().GetOpen());
  EXPECT_TRUE(writer.GetOpen());

  form->Menus().Action(LogObjAction)->trigger();
  // Exit with the viewer open has to end the viewing first. The journal shows the order: newest
  // first, item 0 is the program's end and item 1 the end of the log view.
  form->ExitActionExecute();
  EXPECT_FALSE(viewer.isVisible());
  const EventLog& journal = form->Core().Journal;
  ASSERT_GE(journal.Count(), 2u);
  EXPECT_EQ(journal.Items(1)->Event,
            form->Core().Texts.Message(Msg::LogViewEnded));  // before the program's end
}

TEST_F(MainFormTest, HelpOpenedFromAModalDialogIsAWindowOfThatDialogUntilItCloses) {
  Thermometer("Normal", 1, 20.0);
  Prepare();
  OpenForm();
  TManagerForm& manager = form->Manager();
  form->Menus().Action(ManagerAction)->trigger();
  manager.findChild<QPushButton*>("HelpBtn")->click();
  // The search goes through the window's children at any depth, so it finds the help window even
  // while the manager dialog is its parent.
  const HelpWindow* help = form->findChild<HelpWindow*>();
  ASSERT_NE(help, nullptr);
  // A window the modal dialog owns takes input while the dialog is up; any other is blocked.
  EXPECT_EQ(help->parentWidget(), &manager);
  EXPECT_TRUE(help->isVisible());
  manager.reject();
  EXPECT_EQ(help->parentWidget(), form.get());
  // Qt hides a widget when it gets a new parent, so staying visible means that the help window was
  // shown again after the move.
  EXPECT_TRUE(help->isVisible()) << "it outlives the dialog";
}

// Goes through the options dialog twice: Ok must store the changes, restart the session and write
// a journal entry, while Cancel must leave both the settings and the journal alone.
TEST_F(MainFormTest, OptionsCommandShowsTheDialogAndAppliesWhatOkStores) {
  Thermometer("Normal", 1, 20.0);
  Prepare();
  OpenForm();
  Station& core = form->Core();
  TOptionForm& options = form->Options();
  // Runs `step` in the modal dialog that the options command opens.
  const auto withDialog = [&](const std::function<void()>& step) {
    form->Menus().Action(OptionAction)->trigger();
    // Read before the step, because the step ends by closing the dialog. A step that pressed
    // neither Ok nor Cancel would fail the check after it.
    const bool shown = options.isVisible() && options.isModal();
    step();
    EXPECT_FALSE(options.isVisible());
    return shown;
  };
  EXPECT_TRUE(withDialog([&] {
    EXPECT_TRUE(options.TempFormatGroup()->isEnabled());
    options.TempFormatGroup()->findChild<QRadioButton*>("Item2")->click();
    // The list counts from 0 and the ports from 1: index 1 becomes "COM2", and PortNum is 2 at the
    // end of the test.
    options.PNumCombo()->setCurrentIndex(1);
    options.HelpBtn()->click();
    options.OkBtn()->click();
  }));
  const auto* help = form->findChild<HelpWindow*>();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());  // opened from the dialog, it outlives it
  EXPECT_EQ(help->CurrentPage().toString(), "qrc:/help/ru/options.html#general");
  EXPECT_EQ(help->parentWidget(), form.get());
  EXPECT_TRUE(form->findChildren<QMessageBox*>().isEmpty());
  EXPECT_TRUE(options.findChildren<QMessageBox*>().isEmpty()) << "no warning from the dialog";
  EXPECT_EQ(core.TempLst.GetTempFormat(), tfKelvin);
  EXPECT_EQ(core.Session.PortName(), "COM2");  // the reconnect flag restarted the session
  EXPECT_EQ(core.Monitor.State(), msStopped);
  EXPECT_EQ(core.Journal.Items(0)->Event, "Настройки изменены");  // the newest entry

  const size_t entries = core.Journal.Count();
  // Index 2 would stand for port 3. After Cancel the port number must still be 2 and the journal
  // must have as many entries as before.
  EXPECT_TRUE(withDialog([&] {
    options.PNumCombo()->setCurrentIndex(2);
    options.CancelBtn()->click();
  }));
  EXPECT_EQ(core.Settings.General.PortNum, 2);
  EXPECT_EQ(core.Journal.Count(), entries);
}

}  // namespace
}  // namespace fw
