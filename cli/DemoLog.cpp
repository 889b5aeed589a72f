#include "cli/DemoLog.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "devices/DS1820.h"
#include "devices/DeviceListFile.h"
#include "log/ExportTarget.h"
#include "log/LogFormat.h"
#include "net/TmexDriver.h"
#include "net/sim/SimNetworkFile.h"
#include "net/sim/SimThermometer.h"
#include "station/LogHost.h"
#include "station/StationLock.h"

namespace fw::cli {
namespace {

namespace fs = std::filesystem;

constexpr double kSecondsPerDay = 86400.0;

// One simulated device alone on its line: reading it takes a hundred time slots of that device alone instead
// of every device of the network seeing them, so a million readings take seconds.
class DeviceLine : public OneWireBus {
 public:
  explicit DeviceLine(SimDevice& device) : device_(device) {}
  ResetAnswer Reset() override { return device_.Reset(); }
  bool TouchBit(bool bit) override {
    const bool line = device_.Drive() && bit;
    device_.Sample(line);
    return line;
  }
  void SetPowerLevel(PowerLevel level) override { device_.Powered(level); }

 private:
  SimDevice& device_;
};

// A thermometer the station logs and the line of its device; none when the network lacks the device.
struct DemoSensor {
  TSensorInfo* record;
  std::unique_ptr<DeviceLine> line;
};

std::unique_ptr<DeviceLine> LineOf(const SimNetwork& network, const TSensorInfo& record) {
  for (const auto& device : network.Devices())
    if (std::equal(device->Rom().begin(), device->Rom().end(), record.Rom.begin()))
      return std::make_unique<DeviceLine>(*device);
  return nullptr;
}

bool Answers(DemoSensor& sensor) {
  const ResetAnswer answer = sensor.line ? sensor.line->Reset() : ResetAnswer::None;
  return answer == ResetAnswer::Presence || answer == ResetAnswer::AlarmPresence;
}

// Starts the thermometer's conversion with the strong pull-up after it, which a parasite-powered one needs
// until the conversion is done.
void Convert(DemoSensor& sensor) {
  if (!Answers(sensor)) return;
  sensor.line->TouchByte(romcmd::SkipRom);
  sensor.line->TouchBytePower(thermocmd::ConvertT);
}

// Reads the thermometer, keeping in its Data what the bank keeps after a read: a scratchpad whose CRC fails
// leaves the reading before it with "Sensor not found", and a switched-off sensor reads as such whatever its
// device answered.
void Read(TDS1820& bank, DemoSensor& sensor) {
  TSensorInfo& record = *sensor.record;
  int status = kErrSensorNotFound;
  if (Answers(sensor)) {
    sensor.line->TouchByte(romcmd::SkipRom);
    std::array<uint8_t, 10> block;
    block.fill(0xFF);
    block[0] = thermocmd::ReadScratchpad;
    sensor.line->Block(block);
    Scratchpad scratch;
    std::copy_n(block.begin() + 1, scratch.size(), scratch.begin());
    if (TmexDriver::TMCRC(8, scratch.data(), 0, 0) == block[9])
      status = Family(record) == kFamilyDS1820 ? bank.ProcessDS1820(record, scratch)
                                               : bank.ProcessDS18B20(record, scratch);
  }
  record.Data[kDataStatus] = static_cast<int16_t>(!record.Enabled ? kErrSensorOff : status);
}

}  // namespace

DemoLog WriteDemoLog(const StationPaths& paths, const StationSettings& settings, int32_t records) {
  DemoLog result;
  const StationLock lock(paths.home);
  if (lock.Taken() != StationLock::State::Held) {
    result.error = "a station runs on " + paths.home.string() + ", or its folder is read-only";
    return result;
  }
  const SimNetworkLoad load = LoadSimNetwork((paths.Data() / "simnet.ini").string());
  if (!load.network) {
    result.error = "not a demo station: " + load.error;
    return result;
  }
  PlainEventPump pump;
  TDS1820 bank(pump);
  bank.HighResolution = settings.Measurement.HighRes;
  bank.LoadFromFile((paths.Data() / kThermometerListFile).string());
  std::vector<DemoSensor> sensors;
  for (int i = 0; i < bank.Count(); ++i)
    if (TSensorInfo* record = bank.Items(i); record->Params[prm::Options] & optLog)
      sensors.push_back({record, LineOf(*load.network, *record)});
  if (sensors.empty()) {
    result.error = "the station logs none of its thermometers";
    return result;
  }

  // The name the station's own log takes now.
  const StationTexts texts;
  LogHost host(paths, settings.LogFile, texts, pump, {});
  host.Log.SetLogType(LogHost::LogTypeOf(settings.LogFile.NewNameGroup));
  host.Log.SetFileName({});
  result.file = host.Log.GetFileName();
  std::error_code ec;
  if (fs::exists(result.file, ec)) {
    result.error = result.file + " already exists";
    return result;
  }
  ExportTarget target(result.file);
  if (!target.IsOpen()) {
    result.error = "cannot create " + result.file;
    return result;
  }

  // A cycle converts, waits for the conversion, reads every sensor, then waits the interval.
  const double period = settings.Measurement.IntervalT + settings.Measurement.TConvert / 1000.0;
  const int64_t perCycle = static_cast<int64_t>(sensors.size());
  const int64_t cycles = (records + perCycle - 1) / perCycle;
  const TDateTime last = Now();
  const TDateTime first = last - static_cast<double>(cycles - 1) * period / kSecondsPerDay;
  double seconds = 0;  // since the network's first use, which the temperature profiles follow
  load.network->Environment().SetClock([&seconds] { return seconds; });

  const LogHeaderBytes header = EncodeHeader({first, last, records});
  std::string buffer(header.begin(), header.end());
  bool written = true;
  for (int64_t cycle = 0, count = 0; count < records && written; ++cycle) {
    seconds = static_cast<double>(cycle) * period;
    const TDateTime when = first + seconds / kSecondsPerDay;
    for (DemoSensor& sensor : sensors)
      Convert(sensor);
    seconds += settings.Measurement.TConvert / 1000.0;
    for (DemoSensor& sensor : sensors)
      Read(bank, sensor);
    for (auto sensor = sensors.begin(); sensor != sensors.end() && count < records; ++sensor, ++count) {
      const TSensorInfo& record = *sensor->record;
      buffer += EncodeRecord(when, record.Correction, std::span(record.Rom).first(kLogRomWords), record.Name,
                             record.Data);
    }
    if (buffer.size() >= (size_t{1} << 20)) {
      written = target.Write(buffer.data(), buffer.size());
      buffer.clear();
    }
  }
  if (!written || !target.Write(buffer.data(), buffer.size()) || !target.Commit())
    result.error = "cannot write " + result.file;
  return result;
}

}  // namespace fw::cli
