#pragma once
// The monitoring state machine and the measuring cycle: Start, Pause, Stop and mute, the enabling of the
// commands, the conversion and read passes with the per-sensor processing at their end, and the wait
// between cycles. Everything runs on one thread; operator commands run inside the event pump's yields, so
// every step re-tests the state after a yield, and a generation number makes a new Start end an older
// sequence, so that exactly one sequence of cycles exists at a time.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "devices/DS1820.h"
#include "devices/PortUnit.h"
#include "log/DSLog.h"
#include "net/DSSession.h"
#include "station/AlarmOutputs.h"
#include "station/CycleTally.h"
#include "station/MonitorState.h"
#include "station/MonitorTables.h"
#include "station/SoundObject.h"
#include "station/StationActions.h"
#include "station/StationTexts.h"
#include "station/StationView.h"
#include "station/TrayObject.h"

namespace fw {

// The parts of the station the measuring cycle works with.
struct MonitorParts {
  EventPump& pump;
  ViewRoles& views;
  const StationTexts& texts;
  StationSettings& settings;
  StationActions& actions;
  TDS1820& sensors;
  const TDSSession& session;
  TSmallPort& port;
  TSoundObject& sound;
  TTrayObject& tray;
  AlarmOutputs& outputs;
  MonitorTables& tables;
  TDSLog& log;
  std::function<TDateTime()> clock;
  std::function<void(const std::string& event, const std::string& extra)> journal;
  // The station's own use of a finished cycle (publishing), before the window's OnCycleEnd.
  std::function<void(const std::vector<SensorReading>& readings)> cycleEnded = {};
  // Every ChangeState, with the state the commands and panels now follow (publishing's availability).
  std::function<void(TMonitorState state)> stateChanged = {};
};

// One sensor's part of a cycle: its reading, and whether it differs from what its row shows.
struct CycleEntry {
  SensorReading reading;
  bool changed = false;
};

// The conversion time as the status bar shows it: "750µS".
std::string ConvTimeText(const TDS1820& sensors);

class MonitorController {
 public:
  explicit MonitorController(MonitorParts parts);

  TMonitorState State() const { return state_; }
  // Only the state, which the main window view is told of; ChangeState() makes the commands and panels
  // follow.
  void SetState(TMonitorState state);
  void ChangeState();
  // The state change the event panel shows, composed again in the language in use.
  void ShowEventPanelAgain();

  // The operator commands; each does nothing while its action is disabled.
  void StartActionExecute();
  void PauseActionExecute();
  void StopActionExecute();
  void NoSoundActionExecute();

  // Returns when `ms` have passed, or early when this sequence has ended (a new Start, the station closing).
  void WaitInterval(uint32_t ms);
  // The sensor's last reading with its alarm state.
  SensorReading Reading(int sensor) const;
  // Rewrites sensor i's row when its reading differs from the one shown.
  void UpdateRow(int i);
  void ResetShownReadings();
  // What the table draws its rows with.
  StationState TableState() const;
  // Every sensor's outputs released, as after a normal reading.
  void ReleaseAllOutputs();
  // The station is going down: no pass begins any more and a waiting sequence ends.
  void BeginClosing() { closing_ = true; }

  // False right after Start: the first cycle logs every reading.
  bool LogOnlyChanges = false;
  TDateTime ChartDate = 0;
  // After the per-sensor processing of every cycle that ran while monitoring, with its readings.
  std::function<void(const std::vector<SensorReading>& readings)> OnCycleEnd;

  // Handlers of the temperature bank's events.
  void TempLstBeginConvert();
  void TempLstEndConvert();
  void TempLstBeginRead();
  void TempLstTemperature(TSensorInfo* item);
  void TempLstProgress(int percent);
  void TempLstEndRead();
  // The bank rewrote a sensor's record (new limits): its row follows, and a running station logs it.
  void TempLstChange(TSensorInfo* item);

 private:
  void RunSequence();
  // The cycle of `generation` may go on: still monitoring and not replaced by a newer Start.
  bool Current(uint64_t generation) const;
  // The status bar's event panel shows this state change, dated now, until a cycle writes over it.
  void SetEventPanel(Msg event);
  void SetEventPanelText(const std::string& text);
  int ReadGaugePercent(int percent) const;
  // Takes sensor i's reading of this cycle; its row counts as showing it from now on.
  CycleEntry TakeEntry(int i);
  void ShowEntry(const CycleEntry& entry, TDateTime now, CycleTally& tally);
  void LogEntry(const CycleEntry& entry);

  MonitorParts p_;
  TMonitorState state_ = msNoNetwork;
  uint64_t generation_ = 0;       // the newest Start
  uint64_t cycleGeneration_ = 0;  // the Start whose cycle is running now
  bool sequenceActive_ = false;
  bool readPassWanted_ = false;
  bool closing_ = false;
  struct ShownEvent {
    Msg message;
    TDateTime time;
  };
  std::optional<ShownEvent> shownEvent_;
};

}  // namespace fw
