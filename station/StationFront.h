#pragma once
// A station's handle for whoever drives it, the main window or the command-line monitor: what it may ask
// for (start, stop, the sensor commands, the options, the manager, the log viewer, the language, the close).
// What changes as it runs (the state, the readings, the sensors, the tray's sensor, the journal, the
// language) reaches its driver only as values through the view roles.
// Neither sees more of the station than this; only the tests and the benchmarks reach inside. The station
// runs on its driver's thread and pump, or on a thread of its own, where every request is posted and what it
// shows is posted back to the driver's thread (PostedViews), so that no bus exchange ever holds the window.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/EventPump.h"
#include "base/ThreadPump.h"
#include "devices/Speaker.h"
#include "station/LogViewerParts.h"
#include "station/PostedViews.h"
#include "station/SensorFlags.h"
#include "station/SoundPlayer.h"
#include "station/StationHost.h"
#include "station/StationView.h"

namespace fw {

class Station;

class StationFront {
 public:
  // On the caller's thread, yielding and waiting through `pump`.
  StationFront(StationHost host, EventPump& pump, const StationViews& views, SoundPlayer& player);
  // On a thread of its own; the view and the player are called on the caller's thread, through `here`,
  // which runs what is posted to it there.
  StationFront(StationHost host, AllViewRoles& view, SoundPlayer& player, EventPump& here);
  StationFront(const StationFront&) = delete;
  StationFront& operator=(const StationFront&) = delete;
  ~StationFront();

  // What its driver asks for. On a thread of its own, each is posted there and returns at once, except
  // LogViewer, FinishArchiving and Close, which wait for their answer.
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
  // The tones are sounded on the caller's thread.
  void SetSpeaker(std::unique_ptr<Speaker> speaker);
  void ClockChanged();
  // Every cycle's readings, as the cycle ends, on the station's thread.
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
  // The station's own thread; null when it runs on its driver's.
  ThreadPump* Thread() { return thread_.get(); }

 private:
  // Runs `request` on the station's thread: at once on the caller's, posted to its own.
  void Request(std::function<void()> request);
  // The same, returning once it has run.
  void Await(const std::function<void()>& request);

  // Declared before the station, which they outlive.
  std::unique_ptr<ThreadPump> thread_;
  std::unique_ptr<PostedViews> postedViews_;
  std::unique_ptr<PostedPlayer> postedPlayer_;
  EventPump* here_ = nullptr;         // the caller's thread, for the tones
  std::unique_ptr<Speaker> speaker_;  // the tones' own, called there
  std::unique_ptr<Station> station_;
};

}  // namespace fw
