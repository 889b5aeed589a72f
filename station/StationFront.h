#pragma once
// The main window's handle on its station: what the window may read (the catalogues, the state, the
// latest readings) and what it may ask for (start, stop, the sensor commands, the options, the manager,
// the language, the close). The window keeps no reference to the station's parts, so they can move to a
// thread of their own behind this one class. Only the log viewer, which still browses the live log, and
// the tests see the station itself.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "station/Station.h"

namespace fw {

class StationFront {
 public:
  StationFront(StationHost host, EventPump& pump, const StationViews& views, SoundPlayer& player)
      : station_(std::make_unique<Station>(std::move(host), pump, views, player)) {}

  // What the window reads.
  const StationTexts& Texts() const { return station_->Texts; }
  const Languages& Langs() const { return station_->Langs; }
  const EventLog& Journal() const { return station_->Journal; }
  const SettingsStore& Store() const { return station_->Store; }  // placement, thermometer scale, filter
  TDateTime Clock() const { return station_->Clock(); }
  TMonitorState State() const { return station_->Monitor.State(); }
  SensorReading Reading(int sensor) const { return station_->Monitor.Reading(sensor); }
  int TraySensor() const { return station_->Tray.TraySensor; }
  TCloseMode CloseMode() const { return station_->CloseMode; }

  // What the window asks for.
  void Open() { station_->Open(); }
  void Start() { station_->Monitor.StartActionExecute(); }
  void Pause() { station_->Monitor.PauseActionExecute(); }
  void Stop() { station_->Monitor.StopActionExecute(); }
  void Silence() { station_->Monitor.NoSoundActionExecute(); }
  void EditOptions() { station_->OptionActionExecute(); }
  void ManageSensors() { station_->ManagerActionExecute(); }
  SensorCommands& Commands() { return station_->Commands; }
  SensorManager& Manager() { return station_->Manager; }
  // The operator's choice of language; false for a bad index. Retranslate then composes anew what the
  // station had composed in the old one.
  bool UseLanguage(int index) { return station_->UseLanguage(index); }
  void Retranslate() { station_->Retranslate(); }
  void ShowView(size_t item, bool shown);
  void KeepSplitter(int top) { station_->Settings.Splitter.Top = top; }
  void SetCloseMode(TCloseMode mode) { station_->CloseMode = mode; }
  void AddJournal(const std::string& event, const std::string& extra) { station_->AddJournal(event, extra); }
  void ClearJournal() { station_->Journal.Clear(); }
  void OnJournalChange(std::function<void()> changed);
  void SetSpeaker(std::unique_ptr<Speaker> speaker) { station_->Port.SetSpeaker(std::move(speaker)); }
  void ClockChanged() { station_->Log.ClockChanged(); }
  // The close sequence, the table's column widths kept for the next start; see Station::Close.
  bool Close(const decltype(StationSettings::ColumnWidths)& columnWidths, std::vector<std::string>* problems);

  Station& Inside() { return *station_; }

 private:
  std::unique_ptr<Station> station_;
};

}  // namespace fw
