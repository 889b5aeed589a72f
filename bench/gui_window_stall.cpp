// How long the window's thread goes without a turn of its event loop while the station measures through a
// DS9097U on a pseudo-terminal: an adapter that answers, one that has fallen silent (every reply times out)
// and one pulled out in the middle of a cycle. An operator feels every gap above a few frames.
// Run without a display: QT_QPA_PLATFORM=offscreen build/bench/bench_gui_window_stall [seconds per case]

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <cstdio>

#include "app/QtBusWait.h"
#include "app/WSUnit1.h"
#include "devices/PortRegistersSimulated.h"
#include "net/TmexBusDriver.h"
#include "net/serial/Ds2480Protocol.h"
#include "net/serial/SerialAdapterOpening.h"
#include "net/sim/SimNetworkOpener.h"
#include "net/sim/SimThermometer.h"
#include "station/SensorSearch.h"
#include "station/SettingsStore.h"
#include "tools/emulators/EmulatorFor.h"
#include "tools/emulators/PtyAdapter.h"
#include "ui/QtEventPump.h"

namespace {

using namespace std::chrono_literals;

constexpr int kSensors = 8;
constexpr double kGoalMs = 20;

enum class Fault { None, Silent, Unplugged };

class SilentPlayer : public fw::SoundPlayer {
 public:
  void Play(const std::string&, bool) override {}
  void Stop() override {}
};

// The DS2480B emulator, with a switch that makes it swallow every byte without an answer.
class MutableAdapter : public fw::emu::AdapterEmulator {
 public:
  explicit MutableAdapter(std::shared_ptr<fw::SimNetwork> network)
      : inner_(fw::emu::EmulatorFor("DS9097U", std::move(network))) {}
  void PowerOn() override { inner_->PowerOn(); }
  void Receive(std::span<const uint8_t> bytes, int baud, std::vector<uint8_t>& out) override {
    if (!muted) inner_->Receive(bytes, baud, out);
  }
  std::atomic<bool> muted = false;

 private:
  std::unique_ptr<fw::emu::AdapterEmulator> inner_;
};

class PtyOpener : public fw::BusOpener {
 public:
  explicit PtyOpener(fw::emu::PtyAdapter& pty) : pty_(pty) {}
  fw::BusOpening Open(const std::string&, int16_t portType) override {
    return fw::OpenSerialAdapter(pty_.Path(), portType, fw::ds2480::kFastBaud);
  }

 private:
  fw::emu::PtyAdapter& pty_;
};

struct Stall {
  double longestGapMs = -1;
  int cycles = 0;
};

// One window station measuring for `seconds`, the fault striking after a third of it: the longest gap
// between two firings of a 1 ms timer on the window's thread, and the cycles that ended meanwhile.
Stall Measure(Fault fault, double seconds) {
  Stall stall;
  QTemporaryDir folder;
  auto network = std::make_shared<fw::SimNetwork>();
  for (int i = 0; i < kSensors; ++i)
    network->Add(std::make_unique<fw::SimThermometer>("T" + std::to_string(i), fw::MakeRom(0x28, i + 1),
                                                      fw::TemperatureProfile::Constant{20.0 + i}, 70, 0));
  const fw::StationPaths paths{folder.path().toStdString(), folder.path().toStdString() + "/share"};
  std::filesystem::create_directories(paths.Data());
  fw::QtEventPump pump;
  {
    fw::TmexBusDriver direct(fw::PortMap{}, std::make_unique<fw::SimNetworkOpener>(network));
    fw::SearchedLists found(direct, pump);
    found.Search();
    found.Save(paths.Data());
    found.Session.SetActive(false);
  }
  fw::StationSettings settings;
  settings.General.PortType = fw::kPortTypeDS9097U;
  settings.Measurement.IntervalT = 0.1;
  settings.Measurement.TConvert = 100;
  fw::SettingsStore(paths).Save(settings);

  auto owned = std::make_unique<MutableAdapter>(network);
  MutableAdapter& adapter = *owned;
  std::string problem;
  std::unique_ptr<fw::emu::PtyAdapter> pty = fw::emu::PtyAdapter::Start(std::move(owned), problem);
  if (!pty) {
    std::fprintf(stderr, "no pseudo-terminal: %s\n", problem.c_str());
    return stall;
  }
  const std::string base = folder.path().toStdString();
  fw::StationHost host{paths,
                       {base + "/autostart", base + "/frostwarden"},
                       std::make_unique<fw::TmexBusDriver>(fw::PortMap{}, std::make_unique<PtyOpener>(*pty)),
                       std::make_unique<fw::SimulatedRegisters>()};
  SilentPlayer player;
  fw::TMainForm form(std::move(host), player);
  form.Open();
  std::atomic<int> cycles = 0;  // counted on the station's thread
  form.Front().OnCycleEnd([&](const std::vector<fw::SensorReading>&) { ++cycles; });

  QElapsedTimer clock;
  qint64 last = -1, longest = 0;
  QTimer beat;
  beat.setTimerType(Qt::PreciseTimer);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (last >= 0) longest = std::max(longest, now - last);
    last = now;
  });
  const int total = static_cast<int>(seconds * 1000);
  QTimer::singleShot(0, [&] {
    clock.start();
    beat.start(1);
    form.Front().Start();
  });
  QTimer::singleShot(total / 3, [&] {
    if (fault == Fault::Silent) adapter.muted = true;
    if (fault == Fault::Unplugged) pty->Unplug();
  });
  QTimer::singleShot(total, [&] {
    beat.stop();
    form.Front().Stop();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  });
  QApplication::exec();
  form.Front().OnCycleEnd(nullptr);
  stall.cycles = cycles;
  stall.longestGapMs = longest / 1e6;
  return stall;
}

// What the bus thread costs the window: milliseconds of one conversion and read pass over the simulated
// network (no bus time, so only the calls' own cost), through `driver`.
double PassMs(fw::TmexDriver& driver) {
  constexpr int kPasses = 200;
  fw::TDSSession session(driver);
  session.SetPortType(fw::drvDS9097U);
  session.SetPortNum(1);
  session.SetActive(true);
  fw::PlainEventPump pump;
  fw::TDS1820 bank(pump);
  bank.Session = &session;
  bank.SkipFamily = true;
  bank.TimeConv = 0;
  int total = 0;
  bank.Search(total);
  bank.ConvertAll();
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < kPasses; ++i) {
    bank.ConvertAll();
    bank.ReadAll();
  }
  return clock.nsecsElapsed() / 1e6 / kPasses;
}

void ReportPassCost() {
  auto network = std::make_shared<fw::SimNetwork>();
  for (int i = 0; i < kSensors; ++i)
    network->Add(std::make_unique<fw::SimThermometer>("T" + std::to_string(i), fw::MakeRom(0x28, i + 1),
                                                      fw::TemperatureProfile::Constant{20.0 + i}));
  auto driver = [&] {
    return std::make_unique<fw::TmexBusDriver>(fw::PortMap{},
                                               std::make_unique<fw::SimNetworkOpener>(network));
  };
  auto direct = driver();
  const double directMs = PassMs(*direct);
  QWidget window;
  fw::QtBusWait wait(window);
  fw::BusThreadDriver threaded(driver(), wait);
  const double threadedMs = PassMs(threaded);
  std::printf(
      "window's pass over %d simulated sensors: %.2f ms through the bus thread, %.2f ms called directly "
      "(ratio %.2f; the command-line station calls directly)\n",
      kSensors, threadedMs, directMs, threadedMs / directMs);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const double asked = argc > 1 ? std::atof(argv[1]) : 0;  // bench.sh's options read as 0
  const double seconds = asked > 0 ? asked : 6;
  const std::pair<Fault, const char*> cases[] = {
      {Fault::None, "answering"}, {Fault::Silent, "silent"}, {Fault::Unplugged, "unplugged mid-cycle"}};
  for (const auto& [fault, name] : cases) {
    const Stall stall = Measure(fault, seconds);
    std::printf("window's longest event-loop gap, DS9097U %s (%d cycles): %.1f ms (goal: <= %.0f ms)\n", name,
                stall.cycles, stall.longestGapMs, kGoalMs);
  }
  ReportPassCost();
  return 0;
}
