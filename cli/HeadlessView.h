#pragma once
// The station's view without a window: nothing is drawn, and the questions only the operator could answer
// are reported on standard error and answered "no".

#include "app/core/SoundPlayer.h"
#include "app/core/StationView.h"

namespace fw::cli {

class HeadlessView : public StationView {
 public:
  void CreateObjLst() override {}
  void UpdateRow(int) override {}
  void ResetShownReadings() override {}
  void RepaintOptionCells() override {}
  void RepaintStateColumn() override {}
  bool ChartVisible() const override { return false; }
  void PrepareChart() override {}
  void ClearChart() override {}
  void SetChartTitle() override {}
  void AddChartPoint(int, TAlarmType, double) override {}
  void ResetChartForUnit() override {}
  void ApplyColours() override {}
  void ApplyView() override {}
  int ThermoSensor() const override { return -1; }
  void ShowReading(TAlarmType, double) override {}
  void ShowThermo(int, TAlarmType, double) override {}
  void HideThermo() override {}
  void SetTrayPicture(int) override {}
  void ShowTrayDigits(double, int32_t) override {}
  void SetTrayHint(const std::string&) override {}
  void ShowTrayIcon() override {}
  void SetPanelText(TStatusPanel, const std::string&) override {}
  void ShowReadGauge(bool, const std::string&) override {}
  void SetReadGauge(int) override {}
  void ShowSimplePanel(const std::string&) override {}
  void ShowPanels() override {}
  void SetLed(int) override {}
  bool MainWindowVisible() const override { return false; }
  void SetMainWindowVisible(bool) override {}
  void EnableMainWindow(bool) override {}
  void SetBusyCursor(bool) override {}
  void SetActionEnabled(TStationAction, bool) override {}
  void NoSensorWarning(const std::string& text) override;
  bool AskRetry(const std::string& text) override;
  bool ShowOptions(bool, bool&) override { return false; }
  void ShowManager() override {}
};

// No sound card on a headless station: alarms are in the journal and the output lines.
class SilentPlayer : public SoundPlayer {
 public:
  void Play(const std::string&, bool) override {}
  void Stop() override {}
};

}  // namespace fw::cli
