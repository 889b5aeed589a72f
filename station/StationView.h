#pragma once
// What the station core shows, split by the part of the window that shows it. Every call carries what it
// shows; every role does nothing by default, so a view overrides only the roles it has (the window all of
// them, the command-line tool only the questions). The core decides; a view only shows, and answers the
// few questions that only the operator can answer.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devices/Reading.h"
#include "devices/SensorFacts.h"
#include "net/TmexConst.h"
#include "station/EventUnit.h"
#include "station/Languages.h"
#include "station/LogViewerParts.h"
#include "station/MonitorState.h"
#include "station/Settings.h"
#include "station/StationActions.h"

namespace fw {

class SensorManager;

// Status bar panels, left to right.
enum TStatusPanel : int {
  spLed = 0,
  spAdapter = 1,
  spPort = 2,
  spSensorCount = 3,
  spClock = 4,  // the system clock, or the read gauge while running
  spConvTime = 5,
  spEvent = 6,
};

// The status light; the window chooses its picture.
enum class LedState { Stopped, Converting, Reading, Paused };

// What the tray icon shows: a state, or the tray sensor's reading as digits; the window chooses pictures.
enum class TrayLook { NoSensors, Error, Ready, Running, Paused, High, Low, Digits };

// Colours as the settings hold them: red in the low byte, then green, then blue.
inline constexpr int32_t kColourAqua = 0xFFFF00;
inline constexpr int32_t kColourBlue = 0xFF0000;
inline constexpr int32_t kColourRed = 0x0000FF;

// One sensor's reading of a cycle, as the table, the chart, the thermometer window, MQTT and the owserver
// take it.
struct SensorReading {
  int sensor = -1;  // its position in the thermometer bank
  SensorFacts facts;
  Reading value;
};

// The station as the sensor table draws its rows.
struct StationState {
  bool drawing = false;  // off without a network or without sensors
  bool sessionOpen = false;
  bool running = false;
  TTempFormat unit = tfCelsius;
  bool operator==(const StationState&) const = default;
};

class SensorTableView {
 public:
  virtual ~SensorTableView() = default;
  // Every row anew, one per sensor in bank order.
  virtual void CreateObjLst(const std::vector<SensorFacts>& /*sensors*/, const StationState& /*station*/) {}
  // A row whose reading differs from the one it shows.
  virtual void UpdateRow(const SensorReading& /*reading*/, const StationState& /*station*/) {}
  // The core has forgotten what the rows show, so every row is rewritten next.
  virtual void ResetShownReadings() {}
  // Options or view flags changed: every row takes its sensor anew.
  virtual void SensorsChanged(const std::vector<SensorFacts>& /*sensors*/) {}
  virtual void RepaintStateColumn(const StationState& /*station*/) {}
  // The bank rewrote a sensor's record (its limits, after a read).
  virtual void SensorChanged(int /*sensor*/, const SensorFacts& /*facts*/) {}
};

class ChartView {
 public:
  virtual ~ChartView() = default;
  // Fresh series for the sensors on the chart, a dated title.
  virtual void PrepareChart(TTempFormat /*unit*/, const StationSettings::ChartKeys& /*settings*/) {}
  virtual void ClearChart() {}
  virtual void SetChartTitle() {}  // re-dated with today
  // Every sensor's reading at every cycle; a hidden chart takes no point.
  virtual void AddChartPoint(const SensorReading& /*reading*/) {}
  // The display unit is about to change: axes hidden, every series emptied.
  virtual void ResetChartForUnit() {}
};

class ThermoView {
 public:
  virtual ~ThermoView() = default;
  // The reading in the thermometer window, which switches to its sensor when it shows another one; a
  // hidden main window shows none.
  virtual void ShowThermo(const SensorReading& /*reading*/) {}
  virtual void HideThermo() {}
};

class TrayView {
 public:
  virtual ~TrayView() = default;
  virtual void SetTrayPicture(TrayLook /*look*/) {}
  virtual void ShowTrayDigits(double /*value*/, int32_t /*colour*/) {}
  virtual void SetTrayHint(const std::string& /*hint*/) {}
  virtual void ShowTrayIcon() {}
  // The sensor whose digits the tray shows, -1 for none; told whenever the choice changes.
  virtual void TraySensorChosen(int /*sensor*/) {}
};

class StatusBarView {
 public:
  virtual ~StatusBarView() = default;
  virtual void SetPanelText(TStatusPanel /*panel*/, const std::string& /*text*/) {}
  // Panel spClock: the read gauge at 0 (running) or the system clock, with its hint.
  virtual void ShowReadGauge(bool /*gauge*/, const std::string& /*hint*/) {}
  virtual void SetReadGauge(int /*percent*/) {}
  // The single panel that replaces the others during a session start and after a session error.
  virtual void ShowSimplePanel(const std::string& /*text*/) {}
  virtual void ShowPanels() {}
  virtual void SetLed(LedState /*state*/) {}
};

class MainWindowView {
 public:
  virtual ~MainWindowView() = default;
  // The languages with the one in use: before SettingsRead, and after every switch before the station
  // composes its own texts anew. A window translates itself in it.
  virtual void LanguageChosen(const Languages& /*languages*/) {}
  // The settings are read and the language chosen, before anything is shown: a window builds its language
  // menu and takes its placement here.
  virtual void SettingsRead(const StationSettings& /*settings*/) {}
  virtual void SetMainWindowVisible(bool /*visible*/) {}
  virtual void EnableMainWindow(bool /*enabled*/) {}
  virtual void SetBusyCursor(bool /*busy*/) {}
  virtual void SetActionEnabled(TStationAction /*action*/, bool /*enabled*/) {}
  virtual void ApplyColours(const StationSettings& /*settings*/) {}
  virtual void ApplyView(const StationSettings& /*settings*/) {}
  // Every change of the monitoring state, as it happens.
  virtual void MonitorStateChanged(TMonitorState /*state*/) {}
};

class JournalView {
 public:
  virtual ~JournalView() = default;
  // The journal after every change, newest first.
  virtual void JournalChanged(const std::deque<EventEntry>& /*entries*/) {}
};

// What the options dialog hands back on OK: the edited copy of the settings and of the chart's sensors.
struct EditedOptions {
  StationSettings settings;
  bool reconnect = false;  // the adapter type, its port or the device that port is mapped to changed
  std::optional<std::vector<std::string>> chart;  // the serials on the chart; none when not offered
};

class QuestionsView {
 public:
  virtual ~QuestionsView() = default;
  virtual void NoSensorWarning(const std::string& /*text*/) {}  // OK and Help (topic 19)
  // The session error box; `answered(true)` for OK, which retries the session start. The answer may come at
  // any later time, or never, while the station goes on.
  virtual void AskRetry(const std::string& /*text*/, std::function<void(bool)> /*answered*/) {}
  // The options dialog on copies of the core's settings and thermometers; OK hands the edited copies to
  // `accepted`, whenever the operator gives it, while the station goes on. `scaleEditable` offers the
  // temperature scale.
  virtual void ShowOptions(const StationSettings& /*current*/, const std::vector<SensorFacts>& /*sensors*/,
                           bool /*scaleEditable*/, std::function<void(EditedOptions)> /*accepted*/) {}
  // The sensor manager, modal, on the banks the station lends it until `closed`, once the operator has
  // closed it; the station goes on meanwhile, without measuring.
  virtual void ShowManager(SensorManager& /*manager*/, std::function<void()> closed) { closed(); }
  // The log viewer, modal, while the station's writer stands aside; `closed` once the operator has closed
  // it.
  virtual void ShowLogViewer(const LogViewing& /*viewing*/, std::function<void()> closed) { closed(); }
};

// A view that has every role: a window, a test's recording view.
class AllViewRoles : public SensorTableView,
                     public ChartView,
                     public ThermoView,
                     public TrayView,
                     public StatusBarView,
                     public MainWindowView,
                     public JournalView,
                     public QuestionsView {};

// The roles a station shows itself through; a role left null shows nothing.
struct StationViews {
  SensorTableView* table = nullptr;
  ChartView* chart = nullptr;
  ThermoView* thermo = nullptr;
  TrayView* tray = nullptr;
  StatusBarView* status = nullptr;
  MainWindowView* window = nullptr;
  JournalView* journal = nullptr;
  QuestionsView* questions = nullptr;

  static StationViews Of(AllViewRoles& view) {
    return {&view, &view, &view, &view, &view, &view, &view, &view};
  }
};

// The roles as the core calls them: each is the view's, or one that shows nothing.
class ViewRoles {
 public:
  explicit ViewRoles(const StationViews& views)
      : Table(views.table ? *views.table : none_),
        Chart(views.chart ? *views.chart : none_),
        Thermo(views.thermo ? *views.thermo : none_),
        Tray(views.tray ? *views.tray : none_),
        Status(views.status ? *views.status : none_),
        Window(views.window ? *views.window : none_),
        Journal(views.journal ? *views.journal : none_),
        Questions(views.questions ? *views.questions : none_) {}
  ViewRoles(const ViewRoles&) = delete;
  ViewRoles& operator=(const ViewRoles&) = delete;

 private:
  AllViewRoles none_;

 public:
  SensorTableView& Table;
  ChartView& Chart;
  ThermoView& Thermo;
  TrayView& Tray;
  StatusBarView& Status;
  MainWindowView& Window;
  JournalView& Journal;
  QuestionsView& Questions;
};

}  // namespace fw
