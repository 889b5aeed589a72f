/*
 * Drives temperature monitoring and spreads its results over the station. A start command enters
 * RunSequence, which has the sensor bank convert and then read; the TempLst handlers receive the
 * bank's events, store readings as they come, and pass them to chart, table, log, outputs, sound
 * and tray once the read pass ends. Pause and stop do not unwind that loop themselves: they change
 * state_, and a start raises generation_, which the loop and the handlers compare with the values
 * their cycle began with. The sensor's position in the bank is the index shared by the tables and
 * the views.
 */
#include "station/MonitorController.h"

#include <algorithm>
#include <cmath>

namespace fw {

namespace {
constexpr uint32_t kWaitSliceMs = 100;  // how soon a waiting sequence notices that it has ended
constexpr int kFullGaugeSensors = 10;   // up to this many sensors the read gauge simply shows full
constexpr uint32_t kTickHz = 500;
constexpr uint32_t kTickMs = 20;
}  // namespace

std::string ConvTimeText(const TDS1820& sensors) {
  return std::to_string(sensors.TimeConv) + "µS";
}

MonitorController::MonitorController(MonitorParts parts) : p_(std::move(parts)) {}

// Setting the state already held does nothing, so the window hears of real changes only. Commands
// and panels stay as they were until ChangeState is called.
void MonitorController::SetState(TMonitorState state) {
  if (state == state_) return;
  state_ = state;
  p_.views.Window.MonitorStateChanged(state);
}

void MonitorController::ChangeState() {
  p_.actions.ApplyState(state_, p_.sensors.Count());
  if (state_ == msRunning)
    p_.views.Status.ShowReadGauge(true, p_.texts.Message(Msg::ReadGauge));
  else
    p_.views.Status.ShowReadGauge(false, p_.texts.Message(Msg::SystemTime));
  p_.views.Status.SetPanelText(spConvTime, ConvTimeText(p_.sensors));
  if (p_.stateChanged) p_.stateChanged(state_);
}

// Keeps the message and its time, not the finished text, so that ShowEventPanelAgain can compose
// the line in another language with its original time.
void MonitorController::SetEventPanel(Msg event) {
  shownEvent_ = ShownEvent{event, p_.clock()};
  ShowEventPanelAgain();
}

void MonitorController::ShowEventPanelAgain() {
  if (shownEvent_)
    p_.views.Status.SetPanelText(spEvent, FormatDateTime("dd.mm.yyyy hh:nn:ss", shownEvent_->time) + "-" +
                                              p_.texts.Message(shownEvent_->message));
}

// Forgets the remembered state change; otherwise ShowEventPanelAgain would put an old event over
// this newer text.
void MonitorController::SetEventPanelText(const std::string& text) {
  shownEvent_.reset();
  p_.views.Status.SetPanelText(spEvent, text);
}

// Serves both a fresh start and a resume from pause, which PauseActionExecute routes here. A
// second start while running is ignored, so generation_ rises only on a real transition.
void MonitorController::StartActionExecute() {
  if (state_ == msRunning || !p_.actions.Enabled(StartAction)) return;
  p_.sound.Reset();
  if (p_.log.GetOpenMode() != logWrite) p_.log.SetOpenMode(logWrite);
  if (!p_.log.GetOpen()) p_.log.SetOpen(true);
  p_.views.Status.SetLed(LedState::Converting);
  // A resume skips this block and so keeps the chart and its date; any other start prepares the
  // chart anew.
  if (state_ != msPaused) {
    StationSettings::ChartKeys& chart = p_.settings.Chart;
    // Chart refers to the settings themselves, so swapped limits stay swapped there: a minimum of
    // 50 and a maximum of 10 become 10 and 50.
    if (chart.LeftAxisMax < chart.LeftAxisMin) std::swap(chart.LeftAxisMax, chart.LeftAxisMin);
    p_.views.Chart.PrepareChart(p_.sensors.GetTempFormat(), chart);
    ChartDate = p_.clock();
  }
  const int count = p_.sensors.Count();
  p_.tray.SetHint(p_.texts.Message(Msg::MonitoringSensors, {int64_t{count}}));
  const std::string started = p_.texts.Message(Msg::MonitoringStarted);
  p_.journal(started,
             p_.texts.Message(Msg::MonitoringDetails, {p_.session.AdapterName(), p_.session.PortName(),
                                                       int64_t{count}, p_.settings.Measurement.IntervalT}));
  p_.tray.SetPicture(TrayLook::Running);
  SetEventPanel(Msg::MonitoringStarted);
  SetState(msRunning);
  ChangeState();
  LogOnlyChanges = false;
  // Raised after the state has become msRunning, because RunSequence gives up when it meets a new
  // generation in any other state.
  ++generation_;
  // Inside a running sequence (a resume during its wait or pass) that sequence notices the new generation
  // and begins the new cycle at once; otherwise the sequence runs from here.
  if (sequenceActive_) return;
  sequenceActive_ = true;
  RunSequence();
  sequenceActive_ = false;
}

// Works as a toggle: when paused it resumes through StartActionExecute, when running it pauses,
// and in any other state it does nothing.
void MonitorController::PauseActionExecute() {
  if (!p_.actions.Enabled(PauseAction)) return;
  if (state_ == msPaused) {
    StartActionExecute();
    return;
  }
  if (state_ != msRunning) return;
  SetState(msPaused);
  const std::string paused = p_.texts.Message(Msg::MonitoringPaused);
  p_.tray.SetHint(paused);
  p_.tray.SetPicture(TrayLook::Paused);
  SetEventPanel(Msg::MonitoringPaused);
  p_.journal(paused, {});
  ChangeState();
  p_.views.Status.SetLed(LedState::Paused);
}

void MonitorController::StopActionExecute() {
  if (!p_.actions.Enabled(StopAction)) return;
  p_.sound.Silence();
  p_.views.Thermo.HideThermo();
  p_.actions.SetEnabled(NoSoundAction, false);
  // The state changes before the outputs are released, so a read pass interrupted by this command
  // fails its Current test and sets no further outputs.
  SetState(msStopped);
  ReleaseAllOutputs();
  p_.views.Status.SetLed(LedState::Stopped);
  const int count = p_.sensors.Count();
  p_.tray.SetHint(p_.texts.Message(Msg::DriverPortSensors,
                                   {p_.session.AdapterName(), p_.session.PortName(), int64_t{count}}));
  p_.tray.SetPicture(TrayLook::Ready);
  const std::string stopped = p_.texts.Message(Msg::MonitoringStopped);
  SetEventPanel(Msg::MonitoringStopped);
  p_.journal(stopped, {});
  ResetShownReadings();
  p_.views.Chart.ClearChart();
  ChangeState();
}

void MonitorController::NoSoundActionExecute() {
  if (!p_.actions.Enabled(NoSoundAction)) return;
  p_.sound.Play(kSoundMuted);
}

void MonitorController::ReleaseAllOutputs() {
  for (int i = 0; i < p_.sensors.Count(); ++i)
    p_.outputs.SetAlarmOutputs(*p_.sensors.Items(i), atNormal);
}

// The tables are grown first, so a position past their present end gives a default reading instead
// of an access out of range. The position must not be negative.
SensorReading MonitorController::Reading(int sensor) const {
  p_.tables.Reserve(sensor + 1);
  return {sensor, FactsOf(p_.sensors, sensor), p_.tables.LastReading[static_cast<size_t>(sensor)]};
}

StationState MonitorController::TableState() const {
  return {state_ != msNoNetwork && p_.sensors.Count() > 0, p_.session.GetActive(), state_ == msRunning,
          p_.sensors.GetTempFormat()};
}

// Comparing and marking as shown happen together, so a second call for the same reading reports no
// change; the caller has to draw the row when `changed` is set. Reading comes first because it may
// resize the tables, which would invalidate the reference taken below.
CycleEntry MonitorController::TakeEntry(int i) {
  CycleEntry entry{Reading(i), false};
  std::optional<fw::Reading>& shown = p_.tables.ShownReading[static_cast<size_t>(i)];
  entry.changed = !shown || !shown->SameAs(entry.reading.value);
  shown = entry.reading.value;
  return entry;
}

void MonitorController::UpdateRow(int i) {
  const CycleEntry entry = TakeEntry(i);
  if (entry.changed) p_.views.Table.UpdateRow(entry.reading, TableState());
}

void MonitorController::ResetShownReadings() {
  p_.tables.ResetShown();
  p_.views.Table.ResetShownReadings();
}

// Both tests are needed: a stop leaves the generation alone and shows only in the state, while a
// stop followed by a start restores msRunning and shows only in the generation.
bool MonitorController::Current(uint64_t generation) const {
  return state_ == msRunning && generation == generation_ && !closing_;
}

// The local generation starts at 0 and generation_ is at least 1 after a start, so the first round
// adopts the current one. After a resume during the wait, say from 1 to 2, the next round adopts 2
// in the same way.
void MonitorController::RunSequence() {
  uint64_t generation = 0;
  while (!closing_) {
    if (generation != generation_) {
      if (state_ != msRunning) break;
      generation = generation_;
    }
    cycleGeneration_ = generation;
    // Cleared before converting, since only TempLstEndConvert sets it; a conversion that does not
    // report its end is followed by no read pass.
    readPassWanted_ = false;
    p_.sensors.ConvertAll();
    if (readPassWanted_ && Current(generation)) p_.sensors.ReadAll();
    // Tested before the state, so a start followed by another pause also returns to the top, where
    // the new generation meets a state other than running and the loop ends.
    if (generation != generation_) continue;  // a Start meanwhile: its cycle begins at once
    if (state_ != msRunning || closing_) break;
    WaitInterval(static_cast<uint32_t>(std::lround(p_.settings.Measurement.IntervalT * 1000)));
  }
}

// Measures from the starting tick instead of adding up slices, so time spent on events counts too.
// 250 ms is waited in slices of at most 100, 100 and 50. A pause does not cut the wait short,
// which lets a resume within it be picked up by the same sequence.
void MonitorController::WaitInterval(uint32_t ms) {
  const uint64_t generation = generation_;
  const uint64_t start = p_.pump.TickCount();
  for (;;) {
    const uint64_t elapsed = p_.pump.TickCount() - start;
    if (elapsed >= ms || generation != generation_ || closing_) return;
    p_.pump.Wait(static_cast<uint32_t>(std::min<uint64_t>(ms - elapsed, kWaitSliceMs)));
  }
}

void MonitorController::TempLstBeginConvert() {
  if (state_ == msRunning) p_.views.Status.SetLed(LedState::Converting);
}

void MonitorController::TempLstEndConvert() {
  readPassWanted_ = Current(cycleGeneration_);
  if (!readPassWanted_) return;
  p_.views.Status.SetLed(LedState::Reading);
  if (!p_.actions.Enabled(NoSoundAction) && p_.settings.Sound.Takt) p_.port.Tone(kTickHz, kTickMs);
}

int MonitorController::ReadGaugePercent(int percent) const {
  return p_.sensors.Count() <= kFullGaugeSensors ? 100 : percent;
}

void MonitorController::TempLstBeginRead() {
  p_.pump.Yield();
  if (state_ == msRunning) p_.views.Status.SetReadGauge(ReadGaugePercent(0));
}

// Only stores the reading; rows, outputs and log follow in TempLstEndRead. A disabled sensor is
// stored as atOff without asking for its alarm state, and an item not in the bank is skipped.
void MonitorController::TempLstTemperature(TSensorInfo* item) {
  const int i = p_.sensors.IndexOf(item);
  if (i >= 0) {
    p_.tables.Reserve(i + 1);
    const TAlarmType alarm = item->Enabled ? p_.sensors.AlarmState(i) : atOff;
    p_.tables.LastReading[static_cast<size_t>(i)] = ReadingOf(*item, alarm, p_.clock());
  }
  p_.pump.Yield();
}

void MonitorController::TempLstProgress(int percent) {
  if (state_ == msRunning) p_.views.Status.SetReadGauge(ReadGaugePercent(percent));
  p_.pump.Yield();
}

void MonitorController::TempLstChange(TSensorInfo* item) {
  const int i = p_.sensors.IndexOf(item);
  if (i < 0) return;
  p_.views.Table.SensorChanged(i, FactsOf(p_.sensors, i));
  if (state_ == msRunning && (item->Params[prm::Options] & optLog)) p_.sensors.LogReading(item, false);
}

// The chart gets a point in every cycle, the table only a changed reading. When several sensors
// have the status bar flag, the last one's text remains.
void MonitorController::ShowEntry(const CycleEntry& entry, TDateTime now, CycleTally& tally) {
  const SensorReading& reading = entry.reading;
  const TTempFormat unit = p_.sensors.GetTempFormat();
  const int32_t view = reading.facts.viewFlags;
  p_.views.Chart.AddChartPoint(reading);
  if (entry.changed) p_.views.Table.UpdateRow(reading, TableState());
  if (view & vfStatusBar) {
    SetEventPanelText(FormatDateTime("hh:nn:ss", now) + " " + p_.texts.Message(Msg::Sensor) + " \"" +
                      reading.facts.name + "\" : " + FormatTemperature(unit, 3, reading.value.InUnit(unit)));
    tally.sensorTextShown = true;
  }
  if (view & vfThermo) p_.views.Thermo.ShowThermo(reading);
}

void MonitorController::LogEntry(const CycleEntry& entry) {
  if (p_.settings.LogFile.SaveLog && (entry.reading.facts.options & optLog))
    p_.sensors.LogReading(p_.sensors.Items(entry.reading.sensor), LogOnlyChanges);
}

void MonitorController::TempLstEndRead() {
  if (closing_) return;
  const uint64_t generation = cycleGeneration_;
  // A pass that is outdated or was run outside a sequence is not processed; forgetting the shown
  // readings makes the next ones count as changed.
  if (!Current(generation) || !sequenceActive_) {
    ResetShownReadings();
    return;
  }
  const TDateTime now = p_.clock();
  // The whole part of a date is its day, so 45000.99 followed by 45001.01 renews the chart title
  // at midnight.
  if (std::floor(now) != std::floor(ChartDate)) {
    p_.views.Chart.SetChartTitle();
    ChartDate = now;
  }
  CycleTally tally;
  const TTempFormat unit = p_.sensors.GetTempFormat();
  std::vector<SensorReading> readings;
  readings.reserve(static_cast<size_t>(p_.sensors.Count()));
  for (int i = 0; i < p_.sensors.Count(); ++i) {
    if (i == p_.tray.TraySensor()) tally.traySensor = i;
    const CycleEntry entry = TakeEntry(i);
    ShowEntry(entry, now, tally);
    LogEntry(entry);
    p_.outputs.SetAlarmOutputs(*p_.sensors.Items(i), entry.reading.value.alarm);
    tally.Add(entry.reading.facts, entry.reading.value, unit, p_.settings.Sound.Enabled);
    readings.push_back(entry.reading);
    // Commands ran in this yield: a Stop has released the outputs and must stay the last word.
    p_.pump.Yield();
    // Leaving here also skips the sound, the tray and the end-of-cycle calls, and keeps
    // LogOnlyChanges false if a new start has just cleared it.
    if (!Current(generation)) return;
  }
  // A mute chosen by the operator outlasts the cycle: the tallied sound does not replace it.
  if (p_.sound.Kind() != kSoundMuted) p_.sound.Play(tally.soundKind);
  p_.tray.Update(tally.traySensor, tally.trayState);
  p_.views.Status.SetPanelText(spConvTime, ConvTimeText(p_.sensors));
  // Set only after a complete cycle, so the first one after a start logs with the flag false;
  // later ones log changes only, unless AlwaysRb is set.
  LogOnlyChanges = !p_.settings.LogFile.AlwaysRb;
  if (!tally.sensorTextShown && state_ == msRunning)
    SetEventPanelText(tally.StatisticsText(p_.texts, p_.sensors.GetTempFormat()));
  if (p_.cycleEnded) p_.cycleEnded(readings);
  if (OnCycleEnd) OnCycleEnd(readings);
}

}  // namespace fw
