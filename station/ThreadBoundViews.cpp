#include "station/ThreadBoundViews.h"

namespace fw {

AllViewRoles& ThreadBoundViews::On(const char* role) const {
  thread_.Require("A view's role", role);
  return view_;
}

void ThreadBoundViews::CreateObjLst(const std::vector<SensorFacts>& sensors, const StationState& station) {
  On("CreateObjLst").CreateObjLst(sensors, station);
}

void ThreadBoundViews::UpdateRow(const SensorReading& reading, const StationState& station) {
  On("UpdateRow").UpdateRow(reading, station);
}

void ThreadBoundViews::ResetShownReadings() {
  On("ResetShownReadings").ResetShownReadings();
}

void ThreadBoundViews::SensorsChanged(const std::vector<SensorFacts>& sensors) {
  On("SensorsChanged").SensorsChanged(sensors);
}

void ThreadBoundViews::RepaintStateColumn(const StationState& station) {
  On("RepaintStateColumn").RepaintStateColumn(station);
}

void ThreadBoundViews::SensorChanged(int sensor, const SensorFacts& facts) {
  On("SensorChanged").SensorChanged(sensor, facts);
}

void ThreadBoundViews::PrepareChart(TTempFormat unit, const StationSettings::ChartKeys& settings) {
  On("PrepareChart").PrepareChart(unit, settings);
}

void ThreadBoundViews::ClearChart() {
  On("ClearChart").ClearChart();
}

void ThreadBoundViews::SetChartTitle() {
  On("SetChartTitle").SetChartTitle();
}

void ThreadBoundViews::AddChartPoint(const SensorReading& reading) {
  On("AddChartPoint").AddChartPoint(reading);
}

void ThreadBoundViews::ResetChartForUnit() {
  On("ResetChartForUnit").ResetChartForUnit();
}

void ThreadBoundViews::ShowThermo(const SensorReading& reading) {
  On("ShowThermo").ShowThermo(reading);
}

void ThreadBoundViews::HideThermo() {
  On("HideThermo").HideThermo();
}

void ThreadBoundViews::SetTrayPicture(TrayLook look) {
  On("SetTrayPicture").SetTrayPicture(look);
}

void ThreadBoundViews::ShowTrayDigits(double value, int32_t colour) {
  On("ShowTrayDigits").ShowTrayDigits(value, colour);
}

void ThreadBoundViews::SetTrayHint(const std::string& hint) {
  On("SetTrayHint").SetTrayHint(hint);
}

void ThreadBoundViews::ShowTrayIcon() {
  On("ShowTrayIcon").ShowTrayIcon();
}

void ThreadBoundViews::TraySensorChosen(int sensor) {
  On("TraySensorChosen").TraySensorChosen(sensor);
}

void ThreadBoundViews::SetPanelText(TStatusPanel panel, const std::string& text) {
  On("SetPanelText").SetPanelText(panel, text);
}

void ThreadBoundViews::ShowReadGauge(bool gauge, const std::string& hint) {
  On("ShowReadGauge").ShowReadGauge(gauge, hint);
}

void ThreadBoundViews::SetReadGauge(int percent) {
  On("SetReadGauge").SetReadGauge(percent);
}

void ThreadBoundViews::ShowSimplePanel(const std::string& text) {
  On("ShowSimplePanel").ShowSimplePanel(text);
}

void ThreadBoundViews::ShowPanels() {
  On("ShowPanels").ShowPanels();
}

void ThreadBoundViews::SetLed(LedState state) {
  On("SetLed").SetLed(state);
}

void ThreadBoundViews::LanguageChosen(const Languages& languages) {
  On("LanguageChosen").LanguageChosen(languages);
}

void ThreadBoundViews::SettingsRead(const StationSettings& settings) {
  On("SettingsRead").SettingsRead(settings);
}

void ThreadBoundViews::SetMainWindowVisible(bool visible) {
  On("SetMainWindowVisible").SetMainWindowVisible(visible);
}

void ThreadBoundViews::EnableMainWindow(bool enabled) {
  On("EnableMainWindow").EnableMainWindow(enabled);
}

void ThreadBoundViews::SetBusyCursor(bool busy) {
  On("SetBusyCursor").SetBusyCursor(busy);
}

void ThreadBoundViews::SetActionEnabled(TStationAction action, bool enabled) {
  On("SetActionEnabled").SetActionEnabled(action, enabled);
}

void ThreadBoundViews::ApplyColours(const StationSettings& settings) {
  On("ApplyColours").ApplyColours(settings);
}

void ThreadBoundViews::ApplyView(const StationSettings& settings) {
  On("ApplyView").ApplyView(settings);
}

void ThreadBoundViews::MonitorStateChanged(TMonitorState state) {
  On("MonitorStateChanged").MonitorStateChanged(state);
}

void ThreadBoundViews::JournalChanged(const std::deque<EventEntry>& entries) {
  On("JournalChanged").JournalChanged(entries);
}

void ThreadBoundViews::NoSensorWarning(const std::string& text) {
  On("NoSensorWarning").NoSensorWarning(text);
}

void ThreadBoundViews::AskRetry(const std::string& text, std::function<void(bool)> answered) {
  On("AskRetry").AskRetry(text, std::move(answered));
}

void ThreadBoundViews::ShowOptions(const StationSettings& current, const std::vector<SensorFacts>& sensors,
                                   bool scaleEditable, std::function<void(EditedOptions)> accepted) {
  On("ShowOptions").ShowOptions(current, sensors, scaleEditable, std::move(accepted));
}

void ThreadBoundViews::ShowManager(SensorManager& manager, std::function<void()> closed) {
  On("ShowManager").ShowManager(manager, std::move(closed));
}

void ThreadBoundViews::ShowLogViewer(const LogViewing& viewing, std::function<void()> closed) {
  On("ShowLogViewer").ShowLogViewer(viewing, std::move(closed));
}

}  // namespace fw
