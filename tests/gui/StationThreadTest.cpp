// The window with its station on a thread of its own, as the program runs it, on the simulated network in
// real time: every command is a request the station takes between its steps, everything it shows reaches
// the window on the window's thread (anything else stops the program, see ThreadBoundViews), and every
// question it asks is answered back to it.

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <chrono>

#include "app/EventForm.h"
#include "app/SensorTableModel.h"
#include "app/StatusPanels.h"
#include "app/WSUnit1.h"
#include "tests/station/StationFixture.h"
#include "ui/LogObjUnit1.h"
#include "ui/ManUnit.h"
#include "ui/OptionUnit.h"
#include "ui/RadioGroup.h"

namespace fw {
namespace {

constexpr int kPatienceMs = 10000;

class StationThreadTest : public StationTest {
 protected:
  StationThreadTest() {
    network->Environment().SetClock([] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    });
  }

  void PrepareTwo() {
    const std::array<SimThermometer*, 2> devices{&Thermometer("Normal", 1, 20.0),
                                                 &Thermometer("Hot", 2, 35.0)};
    Prepare(
        [&](TDS1820& sensors, TDS2405&, TPort&) {
          for (SimThermometer* device : devices)
            Record(sensors, *device)->Name = device->Name();
        },
        [](StationSettings& settings) {
          settings.Measurement.IntervalT = 0.1;
          settings.Measurement.TConvert = 100;
        });
  }

  TMainForm& OpenForm() {
    StationHost host{paths, Autostart(), Driver(), std::make_unique<SimulatedRegisters>(),
                     [this] { return Today(); }};
    form = std::make_unique<TMainForm>(std::move(host), player);
    form->Open();
    return *form;
  }

  // The command, once the station has offered it.
  void Trigger(TStationAction action) {
    QAction* command = form->Menus().Action(action);
    EXPECT_TRUE(QTest::qWaitFor([&] { return command->isEnabled(); }, kPatienceMs))
        << ActionInfo(action).name;
    command->trigger();
  }
  bool Reaches(TMonitorState state) {
    return QTest::qWaitFor([&] { return form->MonitorState() == state; }, kPatienceMs);
  }
  QString Temperature(const char* name) const {
    const SensorTableModel& table = form->TableModel();
    for (int row = 0; row < table.rowCount(); ++row)
      if (table.CellText(row, SensorTableModel::colName) == name)
        return table.CellText(row, SensorTableModel::colTemperature);
    return "no row";
  }
  // The journal as the station saved it at its close, newest first.
  std::vector<std::string> SavedJournal() const {
    EventLog journal;
    EXPECT_TRUE(journal.LoadFromFile(paths.Journal().string()));
    std::vector<std::string> events;
    for (size_t i = 0; i < journal.Count(); ++i)
      events.push_back(journal.Items(i)->Event);
    return events;
  }

  std::unique_ptr<TMainForm> form;
};

// Start, Pause and Stop return at once and take effect at the station's next step; the rows follow the
// cycles, and a close in the middle of the measuring ends it and saves the journal.
TEST_F(StationThreadTest, TheWindowCommandsTheMeasuringAndFollowsItsCycles) {
  PrepareTwo();
  OpenForm();
  ASSERT_TRUE(Reaches(msStopped));
  Trigger(StartAction);
  ASSERT_TRUE(Reaches(msRunning));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Temperature("Hot") == "35.000°C"; }, kPatienceMs));
  EXPECT_EQ(Temperature("Normal"), "20.000°C");
  Trigger(PauseAction);
  EXPECT_TRUE(Reaches(msPaused));
  Trigger(StartAction);
  EXPECT_TRUE(Reaches(msRunning));
  Trigger(StopAction);
  EXPECT_TRUE(Reaches(msStopped));
  Trigger(StartAction);
  ASSERT_TRUE(Reaches(msRunning));
  form->ExitActionExecute();
  form.reset();
  const std::vector<std::string> journal = SavedJournal();
  ASSERT_GE(journal.size(), 3u);
  EXPECT_EQ(journal[0], "Завершение программы");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Наблюдение остановлено"), 1)
      << "the Stop's, not the close's";
}

// A window taken down while its station measures, without a close, ends the measuring and leaves the
// station folder to the next start.
TEST_F(StationThreadTest, AWindowGoingAwayEndsTheMeasuringItDidNotClose) {
  PrepareTwo();
  OpenForm();
  Trigger(StartAction);
  ASSERT_TRUE(Reaches(msRunning));
  form.reset();
  OpenForm();
  Trigger(StartAction);
  EXPECT_TRUE(Reaches(msRunning));
}

// The retry question is the window's; its answer goes back to the station, which starts the session anew.
TEST_F(StationThreadTest, TheRetryAnswerStartsTheSessionAgainOnTheStationsThread) {
  PrepareTwo();
  network->Devices()[0]->ownFaults.shorted = true;
  OpenForm();
  QMessageBox* box = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<QMessageBox*> shown = form->findChildren<QMessageBox*>();
        box = shown.size() == 1 && shown[0]->isVisible() ? shown[0] : nullptr;
        return box != nullptr;
      },
      kPatienceMs));
  EXPECT_TRUE(box->text().endsWith("Повторить?")) << box->text().toStdString();
  EXPECT_EQ(form->MonitorState(), msNoNetwork);
  network->Devices()[0]->ownFaults.shorted = false;
  box->button(QMessageBox::Ok)->click();
  EXPECT_TRUE(Reaches(msStopped));
}

// The options dialog edits copies; its OK goes back to the station, which applies them, the new scale and a
// session restarted on another port included.
TEST_F(StationThreadTest, TheOptionsOkIsAppliedOnTheStationsThread) {
  PrepareTwo();
  OpenForm();
  TOptionForm& options = form->Options();
  Trigger(OptionAction);
  ASSERT_TRUE(QTest::qWaitFor([&] { return options.isVisible(); }, kPatienceMs));
  options.TempFormatGroup()->findChild<QRadioButton*>("Item2")->click();
  options.PNumCombo()->setCurrentIndex(1);
  options.OkBtn()->click();
  // A Start that came while the session restarts on the new port would find itself refused.
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->Status().Text(spPort) == "COM2"; }, kPatienceMs));
  Trigger(StartAction);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Temperature("Hot") == "308.150°K"; }, kPatienceMs))
      << Temperature("Hot").toStdString();
  form->ExitActionExecute();
  form.reset();
  const std::vector<std::string> journal = SavedJournal();
  EXPECT_NE(std::find(journal.begin(), journal.end(), "Настройки изменены"), journal.end());
}

// The manager searches the network on the station's banks from the window's thread while the station's
// own stands still; once closed, the station measures what it found.
TEST_F(StationThreadTest, TheManagerSearchesOnTheLentBanksAndTheStationMeasuresWhatItFound) {
  PrepareTwo();
  Thermometer("Added", 3, 5.0);
  OpenForm();
  ASSERT_TRUE(Reaches(msStopped));
  TManagerForm& manager = form->Manager();
  QString result;
  manager.ShowMessage = [&](QMessageBox::Icon, const QString& text) { result = text; };
  Trigger(ManagerAction);
  ASSERT_TRUE(QTest::qWaitFor([&] { return manager.isVisible(); }, kPatienceMs));
  manager.SearchObjectExecute();
  EXPECT_FALSE(result.isEmpty());
  manager.reject();
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->TableModel().rowCount() == 3; }, kPatienceMs));
  Trigger(StartAction);
  const SensorTableModel& table = form->TableModel();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        for (int row = 0; row < table.rowCount(); ++row)
          if (table.CellText(row, SensorTableModel::colTemperature) == "5.000°C") return true;
        return false;
      },
      kPatienceMs));
}

// The log viewer reads the log while the writer stands aside, and its close gives the log back to the
// station, which journals it.
TEST_F(StationThreadTest, TheLogViewerShowsTheLogAndItsCloseGoesBackToTheStation) {
  PrepareTwo();
  OpenForm();
  Trigger(StartAction);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Temperature("Hot") == "35.000°C"; }, kPatienceMs));
  Trigger(StopAction);
  ASSERT_TRUE(Reaches(msStopped));
  TLogObjForm& viewer = form->LogViewer();
  Trigger(LogObjAction);
  ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.isVisible(); }, kPatienceMs));
  EXPECT_TRUE(viewer.Log().GetOpen());
  EXPECT_GE(viewer.Log().RecordCount(), 2);
  viewer.reject();
  form->ExitActionExecute();
  form.reset();
  const std::vector<std::string> journal = SavedJournal();
  ASSERT_GE(journal.size(), 2u);
  EXPECT_EQ(journal[1], "Завершен просмотр лог-файла");
}

}  // namespace
}  // namespace fw
