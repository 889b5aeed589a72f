#pragma once
// TMainForm: the station's main window. It owns the station core and shows it: every view role the core
// calls is implemented here by handing each call to its piece (sensor table, chart, thermometer window,
// tray, status bar, journal window), and the operator's commands are wired to the core. The core measures
// on a thread of its own; every role reaches the window on the window's thread.

#include <QMainWindow>
#include <QMessageBox>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/ChartExport.h"
#include "app/MainMenus.h"
#include "app/QtBusWait.h"
#include "app/SensorCells.h"
#include "app/ToolkitTranslation.h"
#include "station/StationFront.h"
#include "station/StationTexts.h"
#include "station/ThreadBoundPlayer.h"
#include "station/ThreadBoundViews.h"
#include "ui/QtEventPump.h"

class QSplitter;

namespace fw {

class HelpWindow;
class LiveChart;
class SensorTable;
class SensorTableModel;
class StatusPanels;
class TEventForm;
class TOptionForm;
class TManagerForm;
class TLogObjForm;
class TThermoForm;
class TrayPresence;

class TMainForm : public QMainWindow, public AllViewRoles {
  Q_OBJECT
 public:
  // The station on a thread of its own, as the program runs it.
  TMainForm(StationHost host, SoundPlayer& player, QWidget* parent = nullptr);
  // The station on the window's thread, yielding and waiting through `pump`, as most tests drive it.
  TMainForm(StationHost host, EventPump& pump, SoundPlayer& player, QWidget* parent = nullptr);
  ~TMainForm() override;

  // The station's start-up. On the window's thread with StartupStart, it returns only when monitoring ends.
  void Open();
  // The station itself, for tests and benchmarks.
  Station& Core() { return station_->Inside(); }
  StationFront& Front() { return *station_; }

  const MainMenus& Menus() const { return menus_; }
  SensorTableModel& TableModel() const { return *tableModel_; }
  LiveChart& Chart() const { return *chart_; }
  TThermoForm& Thermo() const { return *thermo_; }
  TEventForm& Events() const { return *events_; }
  TOptionForm& Options() const { return *options_; }
  TManagerForm& Manager() const { return *manager_; }
  TLogObjForm& LogViewer() const { return *logObj_; }
  StatusPanels& Status() const { return *status_; }
  TrayPresence& Tray() const { return *tray_; }
  int PopupSensor() const { return popupSensor_; }
  TMonitorState MonitorState() const { return state_; }
  // A bus call is in progress: station work must not start now (QtBusWait).
  bool BusCallInProgress() const { return busWait_->Waiting(); }

  void LangClick(int language);
  void PMAfterAllTranslate();
  void LegendPopupPopup(int sensor, QPoint at);
  void ShowThermoClick();
  void ShowSensStatusClick();
  void TrIconClick(QPoint at);
  void ExitActionExecute();
  void AboutActionExecute();
  // The desktop session is ending: the close that follows writes Mes77.
  void QuerySessionEnd();
  // What a close of the window does next; the settings choose between hiding it and exiting.
  void SetCloseMode(TCloseMode mode) { closeMode_ = mode; }

  // The view roles.
  void CreateObjLst(const std::vector<SensorFacts>& sensors, const StationState& station) override;
  void UpdateRow(const SensorReading& reading, const StationState& station) override;
  void ResetShownReadings() override;
  void SensorsChanged(const std::vector<SensorFacts>& sensors) override;
  void RepaintStateColumn(const StationState& station) override;
  void SensorChanged(int sensor, const SensorFacts& facts) override;
  void PrepareChart(TTempFormat unit, const StationSettings::ChartKeys& settings) override;
  void ClearChart() override;
  void SetChartTitle() override;
  void AddChartPoint(const SensorReading& reading) override;
  void ResetChartForUnit() override;
  void ShowThermo(const SensorReading& reading) override;
  void HideThermo() override;
  void SetTrayPicture(TrayLook look) override;
  void ShowTrayDigits(double value, int32_t colour) override;
  void SetTrayHint(const std::string& hint) override;
  void ShowTrayIcon() override;
  void TraySensorChosen(int sensor) override;
  void SetPanelText(TStatusPanel panel, const std::string& text) override;
  void ShowReadGauge(bool gauge, const std::string& hint) override;
  void SetReadGauge(int percent) override;
  void ShowSimplePanel(const std::string& text) override;
  void ShowPanels() override;
  void SetLed(LedState state) override;
  void LanguageChosen(const Languages& languages) override;
  void SettingsRead(const StationSettings& settings) override;
  void SetMainWindowVisible(bool visible) override;
  void EnableMainWindow(bool enabled) override;
  void SetBusyCursor(bool busy) override;
  void SetActionEnabled(TStationAction action, bool enabled) override;
  void ApplyColours(const StationSettings& settings) override;
  void ApplyView(const StationSettings& settings) override;
  void MonitorStateChanged(TMonitorState state) override;
  void JournalChanged(const std::deque<EventEntry>& entries) override;
  void NoSensorWarning(const std::string& text) override;
  void AskRetry(const std::string& text, std::function<void(bool)> answered) override;
  void ShowOptions(const StationSettings& current, const std::vector<SensorFacts>& sensors,
                   bool scaleEditable, std::function<void(EditedOptions)> accepted) override;
  void ShowManager(SensorManager& manager, std::function<void()> closed) override;
  void ShowLogViewer(const LogViewing& viewing, std::function<void()> closed) override;

 signals:
  // The close went through: the station is down.
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // `pump` null: the station on a thread of its own.
  TMainForm(StationHost host, EventPump* pump, SoundPlayer& player, QWidget* parent);
  void ConnectCommands();
  void ConnectViews();
  void BuildLanguageMenu();
  void Translate();
  void SavePicChartAccept();
  void ShowHelp(int topic);
  // After a modal dialog: the help it opened belongs to the main window again.
  void TakeHelpBack();
  void SavePlacement();
  void RestorePlacement();
  TableStation TableState(const StationState& station) const;
  // A reading in the unit the window shows, or its status code - 1000.
  double Shown(const Reading& reading) const;
  void KeepReading(const SensorReading& reading);
  // The row's latest reading, while a cycle or a row has shown one.
  const Reading* LatestReading(int row) const;

  // The languages as the station last told them, and the catalogue the window's pieces translate with.
  Languages langs_{{}};
  StationTexts texts_{&langs_};
  SettingsStore store_;  // the sections of the settings file the window keeps itself
  TDSLog::Clock clock_;  // the station's clock
  // The station's bus calls run on a thread of their own while the window's loop turns.
  std::unique_ptr<QtBusWait> busWait_;
  // The station reaches this window and its sound only on the window's thread.
  ThreadBoundViews boundViews_{*this};
  ThreadBoundPlayer boundPlayer_;
  QtEventPump here_;  // what a station on its own thread posts to the window's
  std::unique_ptr<StationFront> station_;
  MainMenus menus_;
  QSplitter* splitter_;
  SensorTableModel* tableModel_;
  SensorTable* table_;
  LiveChart* chart_;
  StatusPanels* status_;
  TrayPresence* tray_;
  TThermoForm* thermo_;
  TEventForm* events_;
  // The options dialog tries sounds on a player of its own, so that closing it leaves an alarm sounding.
  std::unique_ptr<SoundPlayer> optionsPlayer_;
  TOptionForm* options_;
  StationSettings editedSettings_;  // what the options dialog edits, handed back on OK
  TManagerForm* manager_;
  TLogObjForm* logObj_;
  HelpWindow* help_;
  ChartPrinter printer_;
  ToolkitTranslation toolkitTexts_;
  int popupSensor_ = -1;
  int busy_ = 0;
  // What the station has told of itself, as the window's own commands need it.
  TMonitorState state_ = msNoNetwork;
  int traySensor_ = -1;
  TCloseMode closeMode_ = cmExit;
  std::vector<std::optional<Reading>> readings_;  // by row
};

}  // namespace fw
