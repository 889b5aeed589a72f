#pragma once
// Everything the station core asks of its windows. The main window implements it with widgets, the
// command-line tool with a headless one, the tests with a recording one. The core decides; a view only
// shows, and answers the few questions that only the operator can answer.
//
// Sensors are named by their position in the temperature bank. The controller's per-sensor tables
// (MonitorTables: LastReading, ShownReading, AlarmStates) and the settings are readable through the core's
// Station object, which the window holds anyway.

#include <cstdint>
#include <string>

#include "app/core/StationActions.h"
#include "net/TmexConst.h"

namespace fw {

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

// Pictures of the image list that the status light, the tray and the actions share.
inline constexpr int kLedStopped = 5;
inline constexpr int kLedConverting = 29;
inline constexpr int kLedReading = 6;
inline constexpr int kLedPaused = 7;
inline constexpr int kTrayNoSensors = 0;
inline constexpr int kTrayError = 1;
inline constexpr int kTrayReady = 2;
inline constexpr int kTrayRunning = 3;
inline constexpr int kTrayPaused = 4;
inline constexpr int kTrayHigh = 23;
inline constexpr int kTrayLow = 24;
inline constexpr int kTrayDigits = -1;

// Colours as the settings hold them: red in the low byte, then green, then blue.
inline constexpr int32_t kColourAqua = 0xFFFF00;
inline constexpr int32_t kColourBlue = 0xFF0000;
inline constexpr int32_t kColourRed = 0x0000FF;

class StationView {
 public:
  virtual ~StationView() = default;

  // Sensor table.
  virtual void CreateObjLst() = 0;  // rebuild every row from the bank
  // Rewrite row i with its LastReading. The core calls it only when that differs from ShownReading, which
  // it then updates.
  virtual void UpdateRow(int i) = 0;
  // The core has forgotten what the rows show (ShownReading := -10000), so every row is rewritten next.
  virtual void ResetShownReadings() = 0;
  virtual void RepaintOptionCells() = 0;  // the alarm, log and sound marks of every row
  virtual void RepaintStateColumn() = 0;

  // Chart.
  virtual bool ChartVisible() const = 0;
  virtual void PrepareChart() = 0;  // fresh series for the sensors on the chart, dated title
  virtual void ClearChart() = 0;
  virtual void SetChartTitle() = 0;  // re-date the title with today
  virtual void AddChartPoint(int sensor, TAlarmType state, double value) = 0;
  // The display unit is about to change: axes hidden, every series emptied.
  virtual void ResetChartForUnit() = 0;
  virtual void ApplyColours() = 0;
  virtual void ApplyView() = 0;

  // Thermometer window: the sensor it shows, -1 when hidden.
  virtual int ThermoSensor() const = 0;
  virtual void ShowReading(TAlarmType state, double value) = 0;             // to the sensor it shows
  virtual void ShowThermo(int sensor, TAlarmType state, double value) = 0;  // switch sensor and show
  virtual void HideThermo() = 0;

  // Tray icon: a picture of the image list, or the tray sensor's value as digits in a colour.
  virtual void SetTrayPicture(int picture) = 0;
  virtual void ShowTrayDigits(double value, int32_t colour) = 0;
  virtual void SetTrayHint(const std::string& hint) = 0;
  virtual void ShowTrayIcon() = 0;

  // Status bar.
  virtual void SetPanelText(TStatusPanel panel, const std::string& text) = 0;
  // Panel spClock: the read gauge at 0 (running) or the system clock, with its hint.
  virtual void ShowReadGauge(bool gauge, const std::string& hint) = 0;
  virtual void SetReadGauge(int percent) = 0;
  // The single panel that replaces the others during a session start and after a session error.
  virtual void ShowSimplePanel(const std::string& text) = 0;
  virtual void ShowPanels() = 0;
  virtual void SetLed(int picture) = 0;

  // Main window.
  // The settings are read and the language chosen, before anything is shown: a window builds its language
  // menu, translates itself and takes its placement here.
  virtual void SettingsRead() {}
  virtual bool MainWindowVisible() const = 0;
  virtual void SetMainWindowVisible(bool visible) = 0;
  virtual void EnableMainWindow(bool enabled) = 0;
  virtual void SetBusyCursor(bool busy) = 0;
  virtual void SetActionEnabled(TStationAction action, bool enabled) = 0;

  // Modal questions.
  virtual void NoSensorWarning(const std::string& text) = 0;  // OK and Help (topic 19)
  // The session error box: true for OK, which retries the session start.
  virtual bool AskRetry(const std::string& text) = 0;
  // The options dialog on the core's settings: true for OK. `scaleEditable` offers the temperature
  // scale; `reconnect` is set when the adapter type or port changed.
  virtual bool ShowOptions(bool scaleEditable, bool& reconnect) = 0;
  virtual void ShowManager() = 0;  // the sensor manager, modal
};

}  // namespace fw
