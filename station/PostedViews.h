#pragma once
// What a station on a thread of its own shows, put on the window's thread: every view role, sound and tone
// is posted there with copies of what it carries, and each answer the window gives (the retry, the options'
// OK, a closed dialog) is posted back to the station's thread. The manager works the station's banks
// itself, so while it is shown the station's thread stands still and lends its work to the window's.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/ThreadPump.h"
#include "devices/Speaker.h"
#include "station/SoundPlayer.h"
#include "station/StationView.h"

namespace fw {

class PostedViews : public AllViewRoles {
 public:
  // `window` runs what is posted on the view's thread; `station` is the station's.
  PostedViews(AllViewRoles& view, EventPump& window, ThreadPump& station)
      : view_(view), window_(window), station_(station) {}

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
  // Returns once the manager is closed.
  void ShowManager(SensorManager& manager, std::function<void()> closed) override;
  void ShowLogViewer(const LogViewing& viewing, std::function<void()> closed) override;

 private:
  // The role called on the view's thread, later, with copies of the arguments.
  template <typename Role, typename... Params, typename... Args>
  void Post(void (Role::*role)(Params...), Args... args) {
    window_.Post(
        [&view = view_, role, ... copies = std::move(args)] { (static_cast<Role&>(view).*role)(copies...); });
  }
  // An answer given on the view's thread, handed to the station's.
  template <typename... Values>
  std::function<void(Values...)> Back(std::function<void(Values...)> answer) {
    return [&station = station_, answer = std::move(answer)](Values... values) {
      station.Post([answer, ... values = std::move(values)] { answer(values...); });
    };
  }

  AllViewRoles& view_;
  EventPump& window_;
  ThreadPump& station_;
};

class PostedPlayer : public SoundPlayer {
 public:
  PostedPlayer(SoundPlayer& player, EventPump& window) : player_(player), window_(window) {}

  void Play(const std::string& file, bool loop) override {
    window_.Post([&player = player_, file, loop] { player.Play(file, loop); });
  }
  void Stop() override {
    window_.Post([&player = player_] { player.Stop(); });
  }

 private:
  SoundPlayer& player_;
  EventPump& window_;
};

class PostedSpeaker : public Speaker {
 public:
  PostedSpeaker(Speaker& speaker, EventPump& window) : speaker_(speaker), window_(window) {}

  void Sound(uint32_t hz) override {
    window_.Post([&speaker = speaker_, hz] { speaker.Sound(hz); });
  }

 private:
  Speaker& speaker_;
  EventPump& window_;
};

}  // namespace fw
