#include "station/StationFront.h"

#include "station/Station.h"

namespace fw {

StationFront::StationFront(StationHost host, EventPump& pump, const StationViews& views, SoundPlayer& player)
    : station_(std::make_unique<Station>(std::move(host), pump, views, player)) {}

StationFront::~StationFront() = default;

void StationFront::Open() {
  station_->Open();
}
void StationFront::RetrySession() {
  station_->StartSession();
}
void StationFront::Start() {
  station_->Monitor.StartActionExecute();
}
void StationFront::Pause() {
  station_->Monitor.PauseActionExecute();
}
void StationFront::Stop() {
  station_->Monitor.StopActionExecute();
}
void StationFront::Silence() {
  station_->Monitor.NoSoundActionExecute();
}
void StationFront::EditOptions() {
  station_->OptionActionExecute();
}
void StationFront::ManageSensors() {
  station_->ManagerActionExecute();
}
void StationFront::SensorOnActionExecute(int sensor) {
  station_->Commands.SensorOnActionExecute(sensor);
}
void StationFront::AlarmOnActionExecute(int sensor) {
  station_->Commands.AlarmOnActionExecute(sensor);
}
void StationFront::LogOnActionExecute(int sensor) {
  station_->Commands.LogOnActionExecute(sensor);
}
void StationFront::SoundOnActionExecute(int sensor) {
  station_->Commands.SoundOnActionExecute(sensor);
}
void StationFront::TrayOnActionExecute(int sensor) {
  station_->Commands.TrayOnActionExecute(sensor);
}
void StationFront::ChangeAll(SensorFlag flag, GroupChange change) {
  station_->Commands.ChangeAll(flag, change);
}
void StationFront::ShowOnlyIn(int sensor, int viewFlag) {
  station_->Commands.ShowOnlyIn(sensor, viewFlag);
}
void StationFront::StopShowingIn(int sensor, int viewFlag) {
  station_->Commands.StopShowingIn(sensor, viewFlag);
}
LogViewerParts StationFront::LogViewer() {
  return station_->PartsOfLogViewer();
}
void StationFront::ViewLog() {
  station_->LogObjActionExecute();
}
void StationFront::UseLanguage(int index) {
  station_->UseLanguage(index);
}

void StationFront::ShowView(size_t item, bool shown) {
  station_->Settings.View.at(item) = shown;
  station_->Views.Window.ApplyView(station_->Settings);
}

void StationFront::KeepSplitter(int top) {
  station_->Settings.Splitter.Top = top;
}
void StationFront::AddJournal(const std::string& event, const std::string& extra) {
  station_->AddJournal(event, extra);
}
void StationFront::ClearJournal() {
  station_->Journal.Clear();
}

void StationFront::SetSpeaker(std::unique_ptr<Speaker> speaker) {
  station_->Port.SetSpeaker(std::move(speaker));
}
void StationFront::ClockChanged() {
  station_->Log.ClockChanged();
}

void StationFront::OnCycleEnd(std::function<void(const std::vector<SensorReading>&)> ended) {
  station_->Monitor.OnCycleEnd = std::move(ended);
}
void StationFront::BeginClosing() {
  station_->Monitor.BeginClosing();
}
void StationFront::FinishArchiving(const std::function<bool()>& givenUp) {
  station_->Log.FinishArchiving(givenUp);
}

bool StationFront::Close(TCloseMode mode, std::vector<std::string>* problems) {
  return station_->Close(mode, problems);
}
bool StationFront::Close(TCloseMode mode, const std::array<int, kFirstStartColumnWidths.size()>& columnWidths,
                         std::vector<std::string>* problems) {
  station_->Settings.ColumnWidths = columnWidths;
  return Close(mode, problems);
}

}  // namespace fw
