#include "app/core/MonitorController.h"

#include <algorithm>
#include <cmath>

#include "app/core/CycleTally.h"
#include "app/core/Station.h"

namespace fw {

namespace {
constexpr uint32_t kWaitSliceMs = 100;  // how soon a waiting sequence notices that it has ended
constexpr int kFullGaugeSensors = 10;   // up to this many sensors the read gauge simply shows full
constexpr uint32_t kTickHz = 500;
constexpr uint32_t kTickMs = 20;
}  // namespace

MonitorController::MonitorController(Station& station) : s_(station) {}

void MonitorController::ChangeState() {
  s_.Actions.ApplyState(state_, s_.TempLst.Count());
  if (state_ == msRunning)
    s_.View.ShowReadGauge(true, s_.Texts.Message(Msg::ReadGauge));
  else
    s_.View.ShowReadGauge(false, s_.Texts.Message(Msg::SystemTime));
  s_.View.SetPanelText(spConvTime, s_.ConvTimeText());
}

void MonitorController::DoLed(int picture) {
  s_.View.SetLed(picture);
}

void MonitorController::SetEventPanel(const std::string& event) {
  s_.View.SetPanelText(spEvent, s_.ShortNow() + "-" + event);
}

void MonitorController::StartActionExecute() {
  if (state_ == msRunning || !s_.Actions.Enabled(StartAction)) return;
  s_.Sound.Reset();
  TDSLog& log = s_.Log.Log;
  if (log.GetOpenMode() != logWrite) log.SetOpenMode(logWrite);
  if (!log.GetOpen()) log.SetOpen(true);
  DoLed(kLedConverting);
  if (state_ != msPaused) {
    s_.View.PrepareChart();
    ChartDate = s_.Clock();
  }
  const int count = s_.TempLst.Count();
  s_.Tray.SetHint(s_.Texts.Message(Msg::MonitoringSensors, {int64_t{count}}));
  const std::string started = s_.Texts.Message(Msg::MonitoringStarted);
  s_.AddJournal(
      started, s_.Texts.Message(Msg::MonitoringDetails, {s_.Session.AdapterName(), s_.Session.PortName(),
                                                         int64_t{count}, s_.Settings.Measurement.IntervalT}));
  s_.Tray.SetPicture(kTrayRunning);
  SetEventPanel(started);
  state_ = msRunning;
  ChangeState();
  LogOnlyChanges = false;
  ++generation_;
  // Inside a running sequence (a resume during its wait or pass) that sequence notices the new generation
  // and begins the new cycle at once; otherwise the sequence runs from here.
  if (sequenceActive_) return;
  sequenceActive_ = true;
  RunSequence();
  sequenceActive_ = false;
}

void MonitorController::PauseActionExecute() {
  if (!s_.Actions.Enabled(PauseAction)) return;
  if (state_ == msPaused) {
    StartActionExecute();
    return;
  }
  if (state_ != msRunning) return;
  state_ = msPaused;
  const std::string hint = s_.Texts.Message(Msg::MonitoringPaused);
  s_.Tray.SetHint(hint);
  s_.Tray.SetPicture(kTrayPaused);
  SetEventPanel(s_.Texts.Message(Msg::MonitoringPaused));
  s_.AddJournal(hint);
  ChangeState();
  DoLed(kLedPaused);
}

void MonitorController::StopActionExecute() {
  if (!s_.Actions.Enabled(StopAction)) return;
  s_.Sound.Silence();
  if (s_.View.ThermoSensor() >= 0) s_.View.HideThermo();
  s_.Actions.SetEnabled(NoSoundAction, false);
  state_ = msStopped;
  ReleaseAllOutputs();
  DoLed(kLedStopped);
  const int count = s_.TempLst.Count();
  s_.Tray.SetHint(s_.Texts.Message(Msg::DriverPortSensors,
                                   {s_.Session.AdapterName(), s_.Session.PortName(), int64_t{count}}));
  s_.Tray.SetPicture(kTrayReady);
  const std::string stopped = s_.Texts.Message(Msg::MonitoringStopped);
  SetEventPanel(stopped);
  s_.AddJournal(stopped);
  for (int i = 0; i < count; ++i) {
    int32_t& series = s_.TempLst.Items(i)->Params[prm::SeriesIndex];
    if (series != kSeriesNone) series = kSeriesPending;
  }
  ResetShownReadings();
  s_.View.ClearChart();
  ChangeState();
}

void MonitorController::NoSoundActionExecute() {
  if (!s_.Actions.Enabled(NoSoundAction)) return;
  s_.Sound.Play(kSoundMuted);
}

void MonitorController::ReleaseAllOutputs() {
  for (int i = 0; i < s_.TempLst.Count(); ++i)
    s_.Outputs.SetAlarmOutputs(*s_.TempLst.Items(i), atNormal);
}

void MonitorController::UpdateRow(int i) {
  s_.Tables.Reserve(i + 1);
  if (s_.Tables.LastReading[i] == s_.Tables.ShownReading[i]) return;
  s_.Tables.ShownReading[i] = s_.Tables.LastReading[i];
  s_.View.UpdateRow(i);
}

void MonitorController::ResetShownReadings() {
  s_.Tables.ResetShown();
  s_.View.ResetShownReadings();
}

bool MonitorController::Current(uint64_t generation) const {
  return state_ == msRunning && generation == generation_ && !closing_;
}

void MonitorController::RunSequence() {
  uint64_t generation = 0;
  while (!closing_) {
    if (generation != generation_) {
      if (state_ != msRunning) break;
      generation = generation_;
    }
    cycleGeneration_ = generation;
    readPassWanted_ = false;
    s_.TempLst.ConvertAll();
    if (readPassWanted_ && Current(generation)) s_.TempLst.ReadAll();
    if (generation != generation_) continue;  // a Start meanwhile: its cycle begins at once
    if (state_ != msRunning || closing_) break;
    WaitInterval(static_cast<uint32_t>(std::lround(s_.Settings.Measurement.IntervalT * 1000)));
  }
}

void MonitorController::WaitInterval(uint32_t ms) {
  const uint64_t generation = generation_;
  const uint64_t start = s_.Pump.TickCount();
  for (;;) {
    const uint64_t elapsed = s_.Pump.TickCount() - start;
    if (elapsed >= ms || generation != generation_ || closing_) return;
    s_.Pump.Wait(static_cast<uint32_t>(std::min<uint64_t>(ms - elapsed, kWaitSliceMs)));
  }
}

void MonitorController::TempLstBeginConvert() {
  if (state_ == msRunning) DoLed(kLedConverting);
}

void MonitorController::TempLstEndConvert() {
  readPassWanted_ = Current(cycleGeneration_);
  if (!readPassWanted_) return;
  DoLed(kLedReading);
  if (!s_.Actions.Enabled(NoSoundAction) && s_.Settings.Sound.Takt) s_.Port.Tone(kTickHz, kTickMs);
}

int MonitorController::ReadGaugePercent(int percent) const {
  return s_.TempLst.Count() <= kFullGaugeSensors ? 100 : percent;
}

void MonitorController::TempLstBeginRead() {
  s_.Pump.Yield();
  if (state_ == msRunning) s_.View.SetReadGauge(ReadGaugePercent(0));
}

void MonitorController::TempLstTemperature(TSensorInfo* item, double value) {
  const int i = s_.TempLst.IndexOf(item);
  if (i >= 0) {
    s_.Tables.Reserve(i + 1);
    s_.Tables.LastReading[i] = value;
    s_.Tables.AlarmStates[i] = item->Enabled ? s_.TempLst.AlarmState(i) : atOff;
  }
  s_.Pump.Yield();
}

void MonitorController::TempLstProgress(int percent) {
  if (state_ == msRunning) s_.View.SetReadGauge(ReadGaugePercent(percent));
  s_.Pump.Yield();
}

void MonitorController::TempLstEndRead() {
  if (closing_) return;
  const uint64_t generation = cycleGeneration_;
  if (!Current(generation) || !sequenceActive_) {
    ResetShownReadings();
    return;
  }
  const TDateTime now = s_.Clock();
  if (std::floor(now) != std::floor(ChartDate)) {
    s_.View.SetChartTitle();
    ChartDate = now;
  }
  const TTempFormat format = s_.TempLst.GetTempFormat();
  const bool soundOn = s_.Settings.Sound.Enabled;
  CycleTally tally;
  for (int i = 0; i < s_.TempLst.Count(); ++i) {
    const TSensorInfo* sensor = s_.TempLst.Items(i);
    const int32_t options = sensor->Params[prm::Options];
    const int32_t view = sensor->Params[prm::ViewFlags];
    if (i == s_.Tray.TraySensor) tally.traySensor = i;
    const TAlarmType state = s_.Tables.AlarmStates[i];
    const double value = s_.Tables.LastReading[i];
    if (s_.View.ChartVisible()) s_.View.AddChartPoint(i, state, value);
    UpdateRow(i);
    if (s_.Settings.LogFile.SaveLog && (options & optLog))
      s_.TempLst.LogReading(s_.TempLst.Items(i), LogOnlyChanges);
    if (view & vfStatusBar) {
      s_.View.SetPanelText(spEvent, FormatDateTime("hh:nn:ss", now) + " " + s_.Texts.Message(Msg::Sensor) +
                                        " \"" + sensor->Name + "\" : " + FormatTemperature(format, 3, value));
      tally.sensorTextShown = true;
    }
    if (s_.View.MainWindowVisible() && (view & vfThermo)) {
      if (s_.View.ThermoSensor() == i)
        s_.View.ShowReading(state, value);
      else
        s_.View.ShowThermo(i, state, value);
    }
    s_.Outputs.SetAlarmOutputs(*sensor, state);
    tally.Add(*sensor, state, value, soundOn);
    // Commands ran in this yield: a Stop has released the outputs and must stay the last word.
    s_.Pump.Yield();
    if (!Current(generation)) return;
  }
  if (s_.Sound.Kind() != kSoundMuted) s_.Sound.Play(tally.soundKind);
  s_.Tray.Update(tally.traySensor, tally.trayState);
  s_.View.SetPanelText(spConvTime, s_.ConvTimeText());
  LogOnlyChanges = !s_.Settings.LogFile.AlwaysRb;
  if (!tally.sensorTextShown && state_ == msRunning)
    s_.View.SetPanelText(spEvent, tally.StatisticsText(s_.Texts, format));
  if (OnCycleEnd) OnCycleEnd();
}

}  // namespace fw
