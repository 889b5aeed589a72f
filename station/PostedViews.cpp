/*
 * Relays each view call as a posted one: a method hands Post the interface method of the same name
 * together with its own arguments. Nothing is returned to the caller, so what the operator decides
 * comes back through a callback, which Back wraps before it is posted. ShowManager alone takes
 * another path, because the view works on the caller's own SensorManager: it parks station_ around
 * the dialog and calls its callback itself.
 */
#include "station/PostedViews.h"

namespace fw {

void PostedViews::CreateObjLst(const std::vector<SensorFacts>& sensors, const StationState& station) {
  Post(&SensorTableView::CreateObjLst, sensors, station);
}

void PostedViews::UpdateRow(const SensorReading& reading, const StationState& station) {
  Post(&SensorTableView::UpdateRow, reading, station);
}

void PostedViews::ResetShownReadings() {
  Post(&SensorTableView::ResetShownReadings);
}

// Carries the facts without a station state, unlike CreateObjLst, which sends both.
void PostedViews::SensorsChanged(const std::vector<SensorFacts>& sensors) {
  Post(&SensorTableView::SensorsChanged, sensors);
}

void PostedViews::RepaintStateColumn(const StationState& station) {
  Post(&SensorTableView::RepaintStateColumn, station);
}

void PostedViews::SensorChanged(int sensor, const SensorFacts& facts) {
  Post(&SensorTableView::SensorChanged, sensor, facts);
}

void PostedViews::PrepareChart(TTempFormat unit, const StationSettings::ChartKeys& settings) {
  Post(&ChartView::PrepareChart, unit, settings);
}

void PostedViews::ClearChart() {
  Post(&ChartView::ClearChart);
}

void PostedViews::SetChartTitle() {
  Post(&ChartView::SetChartTitle);
}

void PostedViews::AddChartPoint(const SensorReading& reading) {
  Post(&ChartView::AddChartPoint, reading);
}

// No unit travels with this call; PrepareChart is the one that carries it.
void PostedViews::ResetChartForUnit() {
  Post(&ChartView::ResetChartForUnit);
}

void PostedViews::ShowThermo(const SensorReading& reading) {
  Post(&ThermoView::ShowThermo, reading);
}

void PostedViews::HideThermo() {
  Post(&ThermoView::HideThermo);
}

void PostedViews::SetTrayPicture(TrayLook look) {
  Post(&TrayView::SetTrayPicture, look);
}

void PostedViews::ShowTrayDigits(double value, int32_t colour) {
  Post(&TrayView::ShowTrayDigits, value, colour);
}

void PostedViews::SetTrayHint(const std::string& hint) {
  Post(&TrayView::SetTrayHint, hint);
}

void PostedViews::ShowTrayIcon() {
  Post(&TrayView::ShowTrayIcon);
}

void PostedViews::TraySensorChosen(int sensor) {
  Post(&TrayView::TraySensorChosen, sensor);
}

void PostedViews::SetPanelText(TStatusPanel panel, const std::string& text) {
  Post(&StatusBarView::SetPanelText, panel, text);
}

// Flag and hint go in a single posted call, so no other posted call can come between them.
void PostedViews::ShowReadGauge(bool gauge, const std::string& hint) {
  Post(&StatusBarView::ShowReadGauge, gauge, hint);
}

void PostedViews::SetReadGauge(int percent) {
  Post(&StatusBarView::SetReadGauge, percent);
}

void PostedViews::ShowSimplePanel(const std::string& text) {
  Post(&StatusBarView::ShowSimplePanel, text);
}

void PostedViews::ShowPanels() {
  Post(&StatusBarView::ShowPanels);
}

void PostedViews::SetLed(LedState state) {
  Post(&StatusBarView::SetLed, state);
}

void PostedViews::LanguageChosen(const Languages& languages) {
  Post(&MainWindowView::LanguageChosen, languages);
}

void PostedViews::SettingsRead(const StationSettings& settings) {
  Post(&MainWindowView::SettingsRead, settings);
}

void PostedViews::SetMainWindowVisible(bool visible) {
  Post(&MainWindowView::SetMainWindowVisible, visible);
}

void PostedViews::EnableMainWindow(bool enabled) {
  Post(&MainWindowView::EnableMainWindow, enabled);
}

void PostedViews::SetBusyCursor(bool busy) {
  Post(&MainWindowView::SetBusyCursor, busy);
}

void PostedViews::SetActionEnabled(TStationAction action, bool enabled) {
  Post(&MainWindowView::SetActionEnabled, action, enabled);
}

void PostedViews::ApplyColours(const StationSettings& settings) {
  Post(&MainWindowView::ApplyColours, settings);
}

void PostedViews::ApplyView(const StationSettings& settings) {
  Post(&MainWindowView::ApplyView, settings);
}

void PostedViews::MonitorStateChanged(TMonitorState state) {
  Post(&MainWindowView::MonitorStateChanged, state);
}

// Hands over the whole deque at each change, not just the entry that was added.
void PostedViews::JournalChanged(const std::deque<EventEntry>& entries) {
  Post(&JournalView::JournalChanged, entries);
}

void PostedViews::NoSensorWarning(const std::string& text) {
  Post(&QuestionsView::NoSensorWarning, text);
}

// The answer cannot be a return value, since this method only posts the question; `answered` is
// moved into Back, and the wrapped callback is what the view receives.
void PostedViews::AskRetry(const std::string& text, std::function<void(bool)> answered) {
  Post(&QuestionsView::AskRetry, text, Back(std::move(answered)));
}

void PostedViews::ShowOptions(const StationSettings& current, const std::vector<SensorFacts>& sensors,
                              bool scaleEditable, std::function<void(EditedOptions)> accepted) {
  Post(&QuestionsView::ShowOptions, current, sensors, scaleEditable, Back(std::move(accepted)));
}

// `manager` goes to the view by reference and is not const, so it must outlive the dialog, and the
// station must not work on it meanwhile. That is why this call parks station_ instead of using
// Post.
void PostedViews::ShowManager(SensorManager& manager, std::function<void()> closed) {
  station_.Park(window_, [&] {
    // The init-captures bind to the objects themselves, not to this closure, so the callback given
    // to the view can still reach station_ after the posted function has returned. Every way of
    // closing the dialog has to end in that callback, as it is what calls Release.
    window_.Post([&view = view_, &manager, &station = station_] {
      view.ShowManager(manager, [&station] { station.Release(); });
    });
  });
  // Called directly, without Back: control is on the caller's thread again once Park has returned.
  closed();
}

void PostedViews::ShowLogViewer(const LogViewing& viewing, std::function<void()> closed) {
  Post(&QuestionsView::ShowLogViewer, viewing, Back(std::move(closed)));
}

}  // namespace fw
