#pragma once
// A station's handle for whoever drives it, the main window or the command-line monitor: what it may ask
// for (start, stop, the sensor commands, the options, the manager, the log viewer, the language, the close).
// What changes as it runs (the state, the readings, the sensors, the tray's sensor, the journal, the
// language) reaches its driver only as values through the view roles.
// Neither sees more of the station than this, so the station's parts can move to a thread of their own
// behind this one class; only the tests and the benchmarks reach inside.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/EventPump.h"
#include "devices/Speaker.h"
#include "station/LogViewerParts.h"
#include "station/SensorFlags.h"
#include "station/SoundPlayer.h"
#include "station/StationHost.h"
#include "station/StationView.h"

namespace fw {

class Station;

class StationFront {
 public:
  StationFront(StationHost host, EventPump& pump, const StationViews& views, SoundPlayer& player);
  StationFront(const StationFront&) = delete;
  StationFront& operator=(const StationFront&) = delete;
  ~StationFront();

  // What its driver asks for.
  void Open();
  // Another start of the session after it failed; a failure asks again through the view.
  void RetrySession();
  void Start();
  void Pause();
  void Stop();
  void Silence();
  void EditOptions();
  void ManageSensors();
  // The sensor pop-up menu's commands on one sensor and "Параметры" on all; see SensorCommands.
  void SensorOnActionExecute(int sensor);
  void AlarmOnActionExecute(int sensor);
  void LogOnActionExecute(int sensor);
  void SoundOnActionExecute(int sensor);
  void TrayOnActionExecute(int sensor);
  void ChangeAll(SensorFlag flag, GroupChange change);
  void ShowOnlyIn(int sensor, int viewFlag);
  void StopShowingIn(int sensor, int viewFlag);
  // What the log viewer works with, and its showing (ShowLogViewer).
  LogViewerParts LogViewer();
  void ViewLog();
  // The operator's choice of language; the views are told it, and what the station composed is composed
  // anew in it. A bad index changes nothing.
  void UseLanguage(int index);
  void ShowView(size_t item, bool shown);
  void KeepSplitter(int top);
  void AddJournal(const std::string& event, const std::string& extra);
  void ClearJournal();
  void SetSpeaker(std::unique_ptr<Speaker> speaker);
  void ClockChanged();
  // Every cycle's readings, as the cycle ends.
  void OnCycleEnd(std::function<void(const std::vector<SensorReading>&)> ended);
  // The close comes next: a wait for the next cycle ends now, however long the interval.
  void BeginClosing();
  // Returns once the logs handed over at the size limit are packed (the close would leave them unpacked), or
  // once `givenUp` says so.
  void FinishArchiving(const std::function<bool()>& givenUp);
  // The close sequence; see Station::Close. The window keeps its table's column widths for the next start.
  bool Close(TCloseMode mode, std::vector<std::string>* problems);
  bool Close(TCloseMode mode, const std::array<int, kFirstStartColumnWidths.size()>& columnWidths,
             std::vector<std::string>* problems);

  Station& Inside() { return *station_; }

 private:
  std::unique_ptr<Station> station_;
};

}  // namespace fw
