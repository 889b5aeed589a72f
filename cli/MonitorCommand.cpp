// frostwarden-cli monitor: the station's own measuring cycle without a window, until SIGINT or SIGTERM or
// a number of cycles, then the station's full close sequence.

#include <charconv>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "cli/Command.h"
#include "cli/HeadlessView.h"
#include "cli/StationOption.h"
#include "station/ClockChangeWatch.h"
#include "station/StationFront.h"
#include "station/StationHardware.h"
#include "station/StationTexts.h"

namespace fw::cli {

namespace {

volatile std::sig_atomic_t interrupted = 0;

void Interrupt(int) {
  interrupted = 1;
}

// Sleeps in short steps, so that a signal or a change of the system clock is noticed at once.
class SignalPump : public EventPump {
 public:
  void Yield() override {
    plain_.Yield();
    if (interrupted && OnInterrupt) std::exchange(OnInterrupt, nullptr)();
    if (clock_.Changed() && OnClockChange) OnClockChange();
  }
  // Never shorter than asked, not even by the part of a millisecond that the tick count drops: a
  // parasite-powered sensor converts only as long as the strong pull-up is held.
  void Wait(uint32_t ms) override {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    for (Clock::time_point now; (now = Clock::now()) < end && !interrupted;) {
      std::this_thread::sleep_for(std::min<Clock::duration>(end - now, std::chrono::milliseconds(50)));
      Yield();
    }
    Yield();
  }
  uint64_t TickCount() override { return plain_.TickCount(); }
  void Post(std::function<void()> task) override { plain_.Post(std::move(task)); }

  std::function<void()> OnInterrupt;
  std::function<void()> OnClockChange;

 private:
  PlainEventPump plain_;
  ClockChangeWatch clock_;
};

// What the station tells of itself that the command follows: the monitoring state and the sensor count
// for its loop, the language and the unit for its lines.
class StationWatch : public SensorTableView, public MainWindowView {
 public:
  void CreateObjLst(const std::vector<SensorFacts>& sensors, const StationState& station) override {
    SensorCount = static_cast<int>(sensors.size());
    Unit = station.unit;
  }
  void LanguageChosen(const Languages& languages) override { langs_ = languages; }
  void MonitorStateChanged(TMonitorState state) override { State = state; }

  TMonitorState State = msNoNetwork;
  int SensorCount = 0;
  TTempFormat Unit = tfCelsius;
  const StationTexts& Texts() const { return texts_; }

 private:
  Languages langs_{{}};
  StationTexts texts_{&langs_};
};

std::optional<int> Count(const Args& args, const std::string& name, int fallback) {
  const std::string text = args.Option(name, std::to_string(fallback));
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// The alarm state of a reading in the station's words, so that a service's log says what the window would
// show; nothing for a normal reading, and nothing for an error, whose value is already its status text.
std::string StateNote(const StationTexts& texts, TAlarmType state) {
  switch (state) {
    case atHigh:
      return " (" + texts.Message(Msg::AlarmHigh) + ")";
    case atLow:
      return " (" + texts.Message(Msg::AlarmLow) + ")";
    case atOff:
      return " (" + texts.Message(Msg::Off) + ")";
    default:
      return {};
  }
}

void PrintCycle(const std::vector<SensorReading>& readings, TTempFormat format, const StationTexts& texts) {
  std::string line = FormatDateTime("hh:nn:ss", Now());
  for (const SensorReading& reading : readings)
    line += "\t" + reading.facts.name + ": " + FormatTemperature(format, 3, reading.value.InUnit(format)) +
            StateNote(texts, reading.value.alarm);
  std::cout << line << std::endl;
}

int Monitor(const std::vector<std::string>& words) {
  Args args(words, {});
  if (!args.Error().empty()) return Fail(args.Error(), 2);
  const std::optional<int> cycles = Count(args, "cycles", 0);
  const std::optional<int> retry = Count(args, "retry", 10);
  if (!cycles || !retry) return Fail("--cycles and --retry take a whole number of 0 or more", 2);

  std::string folderError;
  const std::optional<StationPaths> folder = StationFolderOf(args, folderError);
  if (!folder) return Fail(folderError);
  const StationPaths& paths = *folder;
  std::error_code ec;
  if (!std::filesystem::is_directory(paths.home, ec)) return Fail("no station folder " + paths.home.string());

  std::signal(SIGINT, Interrupt);
  std::signal(SIGTERM, Interrupt);
  SignalPump pump;
  HeadlessView view;
  StationWatch watch;
  SilentPlayer player;
  StationViews views;
  views.questions = &view;
  views.table = &watch;
  views.window = &watch;
  StationFront station(MachineHost(paths), pump, views, player);
  bool quit = false;
  auto stop = [&] {
    quit = true;
    station.Stop();
    station.BeginClosing();
  };
  pump.OnInterrupt = stop;
  pump.OnClockChange = [&] { station.ClockChanged(); };
  int done = 0;
  station.OnCycleEnd([&](const std::vector<SensorReading>& readings) {
    PrintCycle(readings, watch.Unit, watch.Texts());
    if (*cycles > 0 && ++done >= *cycles) stop();
  });

  int status = 0;
  station.Open();
  while (!quit && !interrupted) {
    const TMonitorState state = watch.State;
    if (state == msNoNetwork) {
      if (*retry == 0) {
        status = 1;  // the session's error was shown already; 2 is for a wrong command line
        break;
      }
      pump.Wait(static_cast<uint32_t>(*retry) * 1000);
      if (!interrupted) station.RetrySession();
    } else if (watch.SensorCount == 0) {
      status = Fail("the station knows no sensor; search the network first");
      break;
    } else if (state == msRunning) {
      break;  // a sequence ended without stopping: nothing more to run
    } else {
      station.Start();
    }
  }
  // A run of a number of cycles, as a scheduled one, may be too short for a pack to end before the close
  // would stop it, and the next such run too: it waits. A signal asks for the close at once.
  station.FinishArchiving([] { return interrupted != 0; });
  std::vector<std::string> problems;
  station.Close(cmExit, &problems);
  for (const std::string& file : problems)
    status = Fail("could not save " + file);
  return status;
}

const CommandRegistration registration("monitor", "[--cycles N] [--retry SECONDS] [--home DIR]", Monitor);

}  // namespace

}  // namespace fw::cli
