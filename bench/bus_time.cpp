// The bus time of one measuring cycle (conversion and read pass, the conversion wait left out) of 16 and
// of 255 thermometers on each emulated adapter, as the emulator's clock models it, beside the 1-Wire limit
// for the same resets and time slots; and the bytes the station puts on the wire per sensor beside a
// minimal read (reset, Match ROM, Read Scratchpad and its nine bytes).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "base/EventPump.h"
#include "devices/DS1820.h"
#include "net/DSSession.h"
#include "net/TmexBusDriver.h"
#include "net/serial/Ds2480Bus.h"
#include "net/serial/PassiveBus.h"
#include "net/sim/SimThermometer.h"
#include "net/usb/Ds2490Bus.h"
#include "tools/emulators/Ds2490Emulator.h"
#include "tools/emulators/EmulatorFor.h"
#include "tools/emulators/SerialCable.h"
#include "tools/emulators/UsbCable.h"

namespace {

using fw::emu::BusClock;

struct Adapter {
  const char* name;
  const char* tag;  // short, for the table of figures
  fw::TDriver type;
  int baud;          // the DS9097U's link
  const char* goal;  // for the bus time over the 1-Wire limit
};
const Adapter kAdapters[] = {{"DS9097U at 115200 baud", "DS9097U 115200", fw::drvDS9097U, 115200, "<= 1.3"},
                             {"DS9097U at 9600 baud", "DS9097U 9600", fw::drvDS9097U, 9600, "-"},
                             {"DS9097E", "DS9097E", fw::drvDS9097E, 0, "-"},
                             {"DS1490", "DS1490", fw::drvDS1490, 0, "-"}};

constexpr int kMinimalReadBytes = 1 + 8 + 1 + 9;  // Match ROM and the ROM, Read Scratchpad, the scratchpad

// The emulated adapter on an in-process line (a serial cable or the USB transfers), on every port; its
// clock.
class CableOpener : public fw::BusOpener {
 public:
  CableOpener(const Adapter& adapter, std::shared_ptr<fw::SimNetwork> network) : adapter_(adapter) {
    if (adapter.type == fw::drvDS1490) {
      usb_ = std::make_shared<fw::emu::Ds2490Emulator>(std::move(network));
    } else {
      serial_ =
          fw::emu::EmulatorFor(adapter.type == fw::drvDS9097U ? "DS9097U" : "DS9097E", std::move(network));
    }
  }
  fw::BusOpening Open(const std::string&, int16_t) override {
    if (usb_) {
      auto bus = std::make_unique<fw::Ds2490Bus>(std::make_unique<fw::emu::UsbCable>(usb_));
      if (!bus->Detect()) return {nullptr, "the emulated adapter does not answer"};
      return {std::move(bus), {}};
    }
    auto line = std::make_unique<fw::emu::SerialCable>(serial_);
    std::unique_ptr<fw::SerialAdapterBus> bus;
    if (adapter_.type == fw::drvDS9097U)
      bus = std::make_unique<fw::Ds2480Bus>(std::move(line), adapter_.baud);
    else
      bus = std::make_unique<fw::PassiveBus>(std::move(line));
    if (!bus->Detect()) return {nullptr, "the emulated adapter does not answer"};
    return {std::move(bus), {}};
  }
  const BusClock& Clock() const { return usb_ ? usb_->Clock() : serial_->Clock(); }

 private:
  const Adapter& adapter_;
  std::shared_ptr<fw::emu::AdapterEmulator> serial_;
  std::shared_ptr<fw::emu::Ds2490Emulator> usb_;
};

struct Figures {
  double perSensorMs = 0, limitMs = 0;
  double readBytes = 0, readResets = 0;  // on the wire per sensor in the read pass
};
std::map<std::string, Figures>& Results() {
  static std::map<std::string, Figures> results;
  return results;
}

void Cycle(benchmark::State& state, const Adapter& adapter, int sensors) {
  auto network = std::make_shared<fw::SimNetwork>();
  for (int i = 0; i < sensors; ++i)
    network->Add(std::make_unique<fw::SimThermometer>("t" + std::to_string(i), fw::MakeRom(0x28, 1 + i),
                                                      fw::TemperatureProfile::Constant{20.0 + i % 10}));
  auto opener = std::make_unique<CableOpener>(adapter, network);
  const CableOpener& emulator = *opener;
  fw::TmexBusDriver driver(fw::PortMap{{{"COM1", "cable"}, {"USB1", "cable"}}}, std::move(opener));
  fw::TDSSession session(driver);
  session.SetPortType(adapter.type);
  session.SetPortNum(1);
  session.SetActive(true);
  fw::PlainEventPump pump;
  fw::TDS1820 bank(pump);
  bank.Session = &session;
  bank.SkipFamily = true;  // the station's default: one broadcast conversion
  bank.TimeConv = 0;
  int total = 0;
  if (!session.GetActive() || bank.Search(total) != sensors) {
    state.SkipWithError("the emulated network was not found whole");
    return;
  }
  bank.ConvertAll();  // the session's first: it learns the network's power as well
  Figures figures;
  for (auto _ : state) {
    const BusClock start = emulator.Clock();
    bank.ConvertAll();
    const BusClock converted = emulator.Clock();
    bank.ReadAll();
    const BusClock& end = emulator.Clock();
    state.SetIterationTime((end.Now() - start.Now()) / 1e6);
    figures.perSensorMs = (end.Now() - start.Now()) / 1e3 / sensors;
    figures.limitMs = (end.Limit() - start.Limit()) / 1e3 / sensors;
    figures.readBytes = (end.Slots() - converted.Slots()) / 8.0 / sensors;
    figures.readResets = double(end.Resets() - converted.Resets()) / sensors;
  }
  state.counters["ms_per_sensor"] = figures.perSensorMs;
  state.counters["limit_ms"] = figures.limitMs;
  Results()[std::string(adapter.name) + ", " + std::to_string(sensors) + " sensors"] = figures;
}

}  // namespace

int main(int argc, char** argv) {
  for (const Adapter& adapter : kAdapters)
    for (int sensors : {16, 255})
      benchmark::RegisterBenchmark(
          (std::string("Cycle/") + adapter.tag + "/" + std::to_string(sensors)).c_str(), Cycle, adapter,
          sensors)
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime()
          ->Iterations(1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const Adapter& adapter : kAdapters)
    for (int sensors : {16, 255}) {
      const std::string name = std::string(adapter.name) + ", " + std::to_string(sensors) + " sensors";
      const auto found = Results().find(name);
      if (found == Results().end()) continue;
      const Figures& f = found->second;
      std::printf(
          "%s: %.3f ms of bus time per sensor, 1-Wire limit %.3f ms; read pass %.1f bytes and %.1f "
          "resets per sensor, minimal read %d bytes and 1 reset\n",
          name.c_str(), f.perSensorMs, f.limitMs, f.readBytes, f.readResets, kMinimalReadBytes);
      std::printf("%s, %d sensors, bus/1-Wire: wall %.2f (goal: wall %s)\n", adapter.tag, sensors,
                  f.perSensorMs / f.limitMs, adapter.goal);
    }
  return 0;
}
