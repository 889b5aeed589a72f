/*
 * Carries the window's or the tool's requests to a station that lives either on the caller's
 * thread or on one of its own. With its own thread, Request queues the work and returns, Await
 * waits until it is done, and views and sounds travel back through the caller's pump. Without one,
 * both simply run the work on the spot. The station is built, used and destroyed on the same
 * thread, so its members must be reached from here only through these two calls.
 */
#include "station/StationFront.h"

#include <optional>

#include "station/Station.h"

namespace fw {

StationFront::StationFront(StationHost host, EventPump& pump, const StationViews& views, SoundPlayer& player)
    : station_(std::make_unique<Station>(std::move(host), pump, views, player)) {}

// The pump is made first because the posted views are built on it. Call returns only once the
// station exists, which lets the lambda take the parameters by reference.
StationFront::StationFront(StationHost host, AllViewRoles& view, SoundPlayer& player, EventPump& here)
    : thread_(std::make_unique<ThreadPump>()),
      postedViews_(std::make_unique<PostedViews>(view, here, *thread_)),
      postedPlayer_(std::make_unique<PostedPlayer>(player, here)),
      here_(&here) {
  thread_->Call([&] {
    station_ =
        std::make_unique<Station>(std::move(host), *thread_, StationViews::Of(*postedViews_), *postedPlayer_);
  });
}

// Without a thread the station goes with the other members. With one, it is destroyed on the
// thread that built it, as the last piece of work, after lent banks have come back and the monitor
// has been told to close.
StationFront::~StationFront() {
  if (!thread_) return;
  // A manager still shown gives the banks back, and a measuring not closed ends: the window is going away.
  thread_->EndLends();
  thread_->Post([this] { station_->Monitor.BeginClosing(); });
  thread_->Finish([this] { station_.reset(); });
}

// With a thread the request runs after the caller has gone on, so the requests below capture their
// arguments by value; a reference to a caller's local would dangle.
void StationFront::Request(std::function<void()> request) {
  if (thread_)
    thread_->Post(std::move(request));
  else
    request();
}

// The caller waits here, so these lambdas may capture locals by reference and fill in results.
void StationFront::Await(const std::function<void()>& request) {
  if (thread_)
    thread_->Call(request);
  else
    request();
}

void StationFront::Open() {
  Request([=, this] { station_->Open(); });
}
void StationFront::RetrySession() {
  Request([=, this] { station_->StartSession(); });
}
void StationFront::Start() {
  Request([=, this] { station_->Monitor.StartActionExecute(); });
}
void StationFront::Pause() {
  Request([=, this] { station_->Monitor.PauseActionExecute(); });
}
void StationFront::Stop() {
  Request([=, this] { station_->Monitor.StopActionExecute(); });
}
void StationFront::Silence() {
  Request([=, this] { station_->Monitor.NoSoundActionExecute(); });
}
void StationFront::EditOptions() {
  Request([=, this] { station_->OptionActionExecute(); });
}
void StationFront::ManageSensors() {
  Request([=, this] { station_->ManagerActionExecute(); });
}
void StationFront::SensorOnActionExecute(int sensor) {
  Request([=, this] { station_->Commands.SensorOnActionExecute(sensor); });
}
void StationFront::AlarmOnActionExecute(int sensor) {
  Request([=, this] { station_->Commands.AlarmOnActionExecute(sensor); });
}
void StationFront::LogOnActionExecute(int sensor) {
  Request([=, this] { station_->Commands.LogOnActionExecute(sensor); });
}
void StationFront::SoundOnActionExecute(int sensor) {
  Request([=, this] { station_->Commands.SoundOnActionExecute(sensor); });
}
void StationFront::TrayOnActionExecute(int sensor) {
  Request([=, this] { station_->Commands.TrayOnActionExecute(sensor); });
}
void StationFront::ChangeAll(SensorFlag flag, GroupChange change) {
  Request([=, this] { station_->Commands.ChangeAll(flag, change); });
}
void StationFront::ShowOnlyIn(int sensor, int viewFlag) {
  Request([=, this] { station_->Commands.ShowOnlyIn(sensor, viewFlag); });
}
void StationFront::StopShowingIn(int sensor, int viewFlag) {
  Request([=, this] { station_->Commands.StopShowingIn(sensor, viewFlag); });
}
// The parts are gathered on the station's thread, then their journal call is swapped for one that
// goes through Request. That call holds `this`, so the viewer must not outlive the front.
LogViewerParts StationFront::LogViewer() {
  std::optional<LogViewerParts> parts;
  Await([&] { parts = station_->PartsOfLogViewer(); });
  // The viewer writes to the journal from the window's thread.
  parts->journal = [this](const std::string& event, const std::string& extra) { AddJournal(event, extra); };
  return std::move(*parts);
}
void StationFront::ViewLog() {
  Request([=, this] { station_->LogObjActionExecute(); });
}
void StationFront::UseLanguage(int index) {
  Request([=, this] { station_->UseLanguage(index); });
}

// Settings belongs to the station's thread, so even a single flag is set by a request. It reaches
// the file when Close saves the settings.
void StationFront::ShowView(size_t item, bool shown) {
  Request([=, this] {
    station_->Settings.View.at(item) = shown;
    station_->Views.Window.ApplyView(station_->Settings);
  });
}

void StationFront::KeepSplitter(int top) {
  Request([=, this] { station_->Settings.Splitter.Top = top; });
}
void StationFront::AddJournal(const std::string& event, const std::string& extra) {
  Request([=, this] { station_->AddJournal(event, extra); });
}
void StationFront::ClearJournal() {
  Request([=, this] { station_->Journal.Clear(); });
}

// Without a thread the port takes the speaker itself. With one, the port gets only a wrapper and
// the real speaker stays in speaker_. The wrapper is exchanged first, so no new tone goes to the
// old speaker; the old one is then handed to the caller's pump, to be released behind tones
// already queued. A null speaker leaves the port without one.
void StationFront::SetSpeaker(std::unique_ptr<Speaker> speaker) {
  if (!thread_) return station_->Port.SetSpeaker(std::move(speaker));
  Await([&] {
    station_->Port.SetSpeaker(speaker ? std::make_unique<PostedSpeaker>(*speaker, *here_) : nullptr);
  });
  // The speaker before goes after the tones still posted to it.
  here_->Post([before = std::shared_ptr<Speaker>(std::move(speaker_))] {});
  speaker_ = std::move(speaker);
}
void StationFront::ClockChanged() {
  Request([=, this] { station_->Log.ClockChanged(); });
}

// Waits, so the new callback is in place on return. With a thread it is called on the station's
// thread, not the caller's.
void StationFront::OnCycleEnd(std::function<void(const std::vector<SensorReading>&)> ended) {
  Await([&] { station_->Monitor.OnCycleEnd = std::move(ended); });
}
void StationFront::BeginClosing() {
  Request([=, this] { station_->Monitor.BeginClosing(); });
}
void StationFront::FinishArchiving(const std::function<bool()>& givenUp) {
  Await([&] { station_->Log.FinishArchiving(givenUp); });
}

// The station fills `problems` directly while the caller waits, so the list is complete on return.
bool StationFront::Close(TCloseMode mode, std::vector<std::string>* problems) {
  bool closed = false;
  Await([&] { closed = station_->Close(mode, problems); });
  return closed;
}
bool StationFront::Close(TCloseMode mode, const std::array<int, kFirstStartColumnWidths.size()>& columnWidths,
                         std::vector<std::string>* problems) {
  // Queued ahead of the close, so the widths are in the settings when Close saves them; this
  // relies on requests running in the order given. After an earlier close they no longer reach the
  // file.
  Request([=, this] { station_->Settings.ColumnWidths = columnWidths; });
  return Close(mode, problems);
}

}  // namespace fw
