#pragma once
// A view's roles bound to the thread that made them, as a window's are to its event loop; see OwnThread. The
// station hands its views only values and asks them nothing, so a station on a thread of its own puts its
// calls on the window's thread here instead of checking them.

#include <functional>
#include <string>
#include <vector>

#include "station/OwnThread.h"
#include "station/StationView.h"

namespace fw {

class ThreadBoundViews : public AllViewRoles {
 public:
  explicit ThreadBoundViews(AllViewRoles& view) : view_(view) {}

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

 private:
  // The view, once the caller is known to be on its thread.
  AllViewRoles& On(const char* role) const;

  AllViewRoles& view_;
  OwnThread thread_;
};

}  // namespace fw
