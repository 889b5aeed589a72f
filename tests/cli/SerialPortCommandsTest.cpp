// scan, read and monitor through each serial adapter backend, talking to an emulated adapter on a
// pseudo-terminal: the same output as on the simulated network, and a clear end when it is unplugged.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "base/IniFile.h"
#include "net/sim/SimNetworkFile.h"
#include "net/sim/SimThermometer.h"
#include "station/EventUnit.h"
#include "station/StationFolder.h"
#include "tests/cli/CliRun.h"
#include "tests/support/ConstantNetwork.h"
#include "tests/support/ScratchFolder.h"
#include "tools/emulators/EmulatorFor.h"
#include "tools/emulators/PtyAdapter.h"

namespace fw {
namespace {

namespace fs = std::filesystem;
using test::RunCli;
using ::testing::HasSubstr;
using ::testing::Not;

// Counts the bytes the host sends, and stops answering after a number of them: an adapter pulled out in the
// middle of a command.
class PulledOut : public emu::AdapterEmulator {
 public:
  PulledOut(std::unique_ptr<emu::AdapterEmulator> inner, size_t lasting)
      : inner_(std::move(inner)), lasting_(lasting) {}
  void PowerOn() override { inner_->PowerOn(); }
  void Receive(std::span<const uint8_t> bytes, int baud, std::vector<uint8_t>& out) override {
    received += bytes.size();
    if (received >= lasting_) gone = true;
    if (!gone) inner_->Receive(bytes, baud, out);
  }
  std::atomic<size_t> received = 0;
  std::atomic<bool> gone = false;

 private:
  std::unique_ptr<emu::AdapterEmulator> inner_;
  size_t lasting_;
};

struct Adapter {
  const char* name;
  int portType;  // PortType in the settings
  bool strongPullUp;
};
const Adapter kAdapters[] = {{"DS9097U", 5, true}, {"DS9097E", 1, false}};

class SerialPortCommandsTest : public ::testing::Test {
 protected:
  std::shared_ptr<SimNetwork> Network(const std::string& text) {
    SimNetworkLoad load = ParseSimNetwork(text, "net.ini");
    EXPECT_TRUE(load.network) << load.error;
    return load.network;
  }

  static std::unique_ptr<emu::AdapterEmulator> Emulator(const Adapter& adapter,
                                                        std::shared_ptr<SimNetwork> network) {
    return emu::EmulatorFor(adapter.name, std::move(network));
  }

  static std::unique_ptr<emu::PtyAdapter> Start(std::unique_ptr<emu::AdapterEmulator> emulator) {
    std::string problem;
    auto pty = emu::PtyAdapter::Start(std::move(emulator), problem);
    EXPECT_TRUE(pty) << problem;
    return pty;
  }

  test::ScratchFolder scratch;
};

TEST_F(SerialPortCommandsTest, ScanAndReadShowWhatTheSimulatorShows) {
  const std::string file = scratch.Write("net.ini", test::kConstantNetwork);
  // The parasite-powered sensor, as read where no strong pull-up feeds its conversion.
  const std::string parasite = "33000802B4000210  10  ";
  for (const char* command : {"scan", "read"}) {
    auto simulated = RunCli({command, "--port", "simulator:" + file});
    ASSERT_EQ(simulated.status, 0) << simulated.err;
    for (const Adapter& adapter : kAdapters) {
      auto pty = Start(Emulator(adapter, Network(test::kConstantNetwork)));
      ASSERT_TRUE(pty);
      auto serial = RunCli({command, "--port", pty->Path(), "--adapter", adapter.name});
      EXPECT_EQ(serial.status, 0) << serial.err;
      std::string expected = simulated.out;
      if (!adapter.strongPullUp && std::string(command) == "read") {
        const size_t line = expected.find(parasite);
        ASSERT_NE(line, std::string::npos) << expected;
        expected.replace(line, expected.find('\n', line) - line, parasite + "Sensor read error");
        EXPECT_THAT(serial.err,
                    HasSubstr("33000802B4000210 draws parasite power, but the DS9097E adapter gives "
                              "no strong pull-up"));
      }
      EXPECT_EQ(serial.out, expected) << command << " " << adapter.name;
    }
  }
}

TEST_F(SerialPortCommandsTest, LimitsWrittenToAParasitePoweredSensorAreKeptOnlyWithAStrongPullUp) {
  for (const Adapter& adapter : kAdapters) {
    SCOPED_TRACE(adapter.name);
    auto network = Network(test::kConstantNetwork);
    auto& parasite = static_cast<SimThermometer&>(*network->Find("b"));
    auto pty = Start(Emulator(adapter, network));
    ASSERT_TRUE(pty);
    const std::string home = (scratch.path / adapter.name).string();
    auto run = [&](std::vector<std::string> args) {
      args.insert(args.end(), {"--home", home, "--port", pty->Path(), "--adapter", adapter.name});
      return RunCli(args);
    };
    ASSERT_EQ(run({"search"}).status, 0);
    const auto limits = run({"sensors", "limits", "DS1820_0", "25", "-5"});
    if (adapter.strongPullUp) {
      ASSERT_EQ(limits.status, 0) << limits.err;
    } else {
      EXPECT_EQ(limits.status, 1);
      EXPECT_THAT(limits.err, HasSubstr("the limits could not be written into \"DS1820_0\""));
    }
    // A new session reads them back from the sensor: only what reached its EEPROM is there.
    parasite.RestoreEeprom(parasite.Eeprom());
    const auto listing = run({"sensors"});
    ASSERT_EQ(listing.status, 0) << listing.err;
    EXPECT_THAT(listing.out, HasSubstr(adapter.strongPullUp ? "limits 25°C -5°C" : "limits 70°C 0°C"));
    EXPECT_EQ(parasite.Eeprom()[0], adapter.strongPullUp ? 25 : 70);
  }
}

TEST_F(SerialPortCommandsTest, AStationMonitorsThroughTheTtyItsPortsMap) {
  for (const Adapter& adapter : kAdapters) {
    const fs::path home = scratch.path / adapter.name;
    auto demo = RunCli({"demo", home.string()});
    ASSERT_EQ(demo.status, 0) << demo.err;
    SimNetworkLoad load = LoadSimNetwork((home / "Data" / "simnet.ini").string());
    ASSERT_TRUE(load.network) << load.error;
    auto pty = Start(Emulator(adapter, load.network));
    ASSERT_TRUE(pty);
    IniFile ini(StationPaths{home, {}}.Settings().string());
    ini.WriteString("Ports", "COM1", pty->Path());
    ini.WriteInteger("General", "PortType", adapter.portType);
    ini.WriteInteger("General", "PortNum", 1);
    ini.WriteFloat("Measurement", "IntervalT", 0.05);
    // The cellar's sensor is parasite-powered: it converts only while the strong pull-up lasts, as long as
    // the conversion takes. One broadcast conversion keeps that to one wait per cycle.
    ini.WriteInteger("Measurement", "TConvert", 750);
    ini.WriteBool("Measurement", "OverDrive", true);
    ASSERT_TRUE(ini.Save());

    auto monitor = RunCli({"monitor", "--home", home.string(), "--cycles", "2", "--retry", "0"});
    ASSERT_EQ(monitor.status, 0) << monitor.err;
    EventLog journal;
    ASSERT_TRUE(journal.LoadFromFile((home / "Data" / "event.dat").string()));
    std::vector<std::string> unpowered;
    for (size_t i = 0; i < journal.Count(); ++i)
      if (journal.Items(i)->Event.starts_with("Датчик Cellar питается от линии"))
        unpowered.push_back(journal.Items(i)->Event);
    if (adapter.strongPullUp) {
      EXPECT_THAT(monitor.out, HasSubstr("\tCellar: 12"));
      EXPECT_THAT(unpowered, ::testing::IsEmpty());
    } else {
      // Without a strong pull-up: a read error every cycle, and the journal says why, once.
      EXPECT_THAT(monitor.out, Not(HasSubstr("\tCellar: 12")));
      EXPECT_THAT(unpowered, ::testing::ElementsAre(HasSubstr("адаптер DS9097E не даёт сильной подтяжки")));
    }
    EXPECT_THAT(monitor.out, HasSubstr("\tServer room: "));
    bool logged = false;
    for (const auto& entry : fs::directory_iterator(home / "LOG"))
      if (entry.path().extension() == ".log") {
        auto dump = RunCli({"log", "dump", "--csv", entry.path().string()});
        logged = dump.out.find("Cellar") != std::string::npos;
      }
    EXPECT_TRUE(logged) << adapter.name;
  }
}

TEST_F(SerialPortCommandsTest, AnAdapterPulledOutMidReadEndsTheReadWithTheSessionError) {
  for (const Adapter& adapter : kAdapters) {
    auto read = [&](size_t lasting, size_t& received) {
      auto pulledOut =
          std::make_unique<PulledOut>(Emulator(adapter, Network(test::kConstantNetwork)), lasting);
      PulledOut& plug = *pulledOut;
      auto pty = Start(std::move(pulledOut));
      std::thread unplug([&] {
        while (!plug.gone)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        pty->Unplug();
      });
      auto result = RunCli({"read", "--port", pty->Path(), "--adapter", adapter.name});
      received = plug.received;
      plug.gone = true;
      unplug.join();
      return result;
    };
    size_t whole = 0, partial = 0;
    ASSERT_EQ(read(SIZE_MAX, whole).status, 0);
    // The search and the conversion come first; the scratchpads fill the last part.
    auto pulled = read(whole * 9 / 10, partial);
    EXPECT_EQ(pulled.status, 1) << adapter.name << "\n" << pulled.out;
    EXPECT_THAT(pulled.err, HasSubstr("Session not valid (-200)")) << adapter.name;
  }
}

TEST_F(SerialPortCommandsTest, AMonitoringStationReportsTheLostAdapterAndGoesOnWhenItIsBack) {
  const Adapter& adapter = kAdapters[0];
  const fs::path home = scratch.path / "station";
  auto demo = RunCli({"demo", home.string()});
  ASSERT_EQ(demo.status, 0) << demo.err;
  SimNetworkLoad load = LoadSimNetwork((home / "Data" / "simnet.ini").string());
  ASSERT_TRUE(load.network) << load.error;
  // The port's stable name, as /dev/serial/by-id gives one: first for one adapter, then for another.
  const fs::path link = scratch.path / "by-id";
  IniFile ini(StationPaths{home, {}}.Settings().string());
  ini.WriteString("Ports", "COM1", link.string());
  ini.WriteInteger("General", "PortType", adapter.portType);
  ini.WriteFloat("Measurement", "IntervalT", 0.05);
  ini.WriteInteger("Measurement", "TConvert", 10);
  ASSERT_TRUE(ini.Save());
  auto monitor = [&](size_t lasting, size_t& received) {
    auto pulledOut = std::make_unique<PulledOut>(Emulator(adapter, load.network), lasting);
    PulledOut& plug = *pulledOut;
    auto first = Start(std::move(pulledOut));
    fs::remove(link);
    fs::create_symlink(first->Path(), link);
    test::CliResult result;
    std::thread run([&] {
      result = RunCli({"monitor", "--home", home.string(), "--cycles", "4", "--retry", "1"});
    });
    while (!plug.gone && result.status < 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    received = plug.received;
    first->Unplug();
    auto second = Start(Emulator(adapter, load.network));
    fs::remove(link);
    fs::create_symlink(second->Path(), link);
    run.join();
    return result;
  };
  size_t whole = 0, partial = 0;
  ASSERT_EQ(monitor(SIZE_MAX, whole).status, 0);
  auto recovered = monitor(whole / 2, partial);
  EXPECT_EQ(recovered.status, 0) << recovered.err;
  EXPECT_EQ(std::count(recovered.out.begin(), recovered.out.end(), '\n'), 4) << recovered.out;
  EXPECT_THAT(recovered.err, HasSubstr("Ошибка инициализации сети")) << recovered.out;
}

}  // namespace
}  // namespace fw
