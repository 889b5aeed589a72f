#pragma once
// The monitoring state machine and the measuring cycle: Start, Pause, Stop and mute, the enabling of the
// commands, the conversion and read passes with the per-sensor processing at their end, and the wait
// between cycles. Everything runs on one thread; operator commands run inside the event pump's yields, so
// every step re-tests the state after a yield, and a generation number makes a new Start end an older
// sequence, so that exactly one sequence of cycles exists at a time.

#include <cstdint>
#include <functional>
#include <string>

#include "app/core/MonitorState.h"
#include "base/DateTime.h"
#include "net/TmexConst.h"

namespace fw {

class Station;

class MonitorController {
 public:
  explicit MonitorController(Station& station);

  TMonitorState State() const { return state_; }
  // Only the state; ChangeState() makes the commands and panels follow.
  void SetState(TMonitorState state) { state_ = state; }
  void ChangeState();

  // The operator commands; each does nothing while its action is disabled.
  void StartActionExecute();
  void PauseActionExecute();
  void StopActionExecute();
  void NoSoundActionExecute();

  void DoLed(int picture);
  // Returns when `ms` have passed, or early when this sequence has ended (a new Start, the station closing).
  void WaitInterval(uint32_t ms);
  // Rewrites sensor i's row when its reading differs from the one shown.
  void UpdateRow(int i);
  void ResetShownReadings();
  // Every sensor's outputs released, as after a normal reading.
  void ReleaseAllOutputs();
  // The station is going down: no pass begins any more and a waiting sequence ends.
  void BeginClosing() { closing_ = true; }

  // False right after Start: the first cycle logs every reading.
  bool LogOnlyChanges = false;
  TDateTime ChartDate = 0;
  // After the per-sensor processing of every cycle that ran while monitoring.
  std::function<void()> OnCycleEnd;

  // Handlers of the temperature bank's events.
  void TempLstBeginConvert();
  void TempLstEndConvert();
  void TempLstBeginRead();
  void TempLstTemperature(TSensorInfo* item, double value);
  void TempLstProgress(int percent);
  void TempLstEndRead();

 private:
  void RunSequence();
  // The cycle of `generation` may go on: still monitoring and not replaced by a newer Start.
  bool Current(uint64_t generation) const;
  void SetEventPanel(const std::string& event);
  int ReadGaugePercent(int percent) const;

  Station& s_;
  TMonitorState state_ = msNoNetwork;
  uint64_t generation_ = 0;       // the newest Start
  uint64_t cycleGeneration_ = 0;  // the Start whose cycle is running now
  bool sequenceActive_ = false;
  bool readPassWanted_ = false;
  bool closing_ = false;
};

}  // namespace fw
