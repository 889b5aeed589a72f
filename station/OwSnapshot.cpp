/*
 * Flattens a finished cycle into plain values: one device for each reading, then one for each
 * switch, with an expiry counted from the moment of the call. Nothing in the result points back
 * into the banks, so they may change while it is being read.
 */
#include "station/OwSnapshot.h"

#include "devices/DS1820.h"
#include "devices/DS2405.h"
#include "station/ReadingExpiry.h"

namespace fw {
namespace {

OwDevice DeviceOf(const TSensorInfo& record) {
  OwDevice device;
  for (size_t i = 0; i < device.rom.size(); ++i)
    device.rom[i] = static_cast<uint8_t>(record.Rom[i]);
  return device;
}

// An index past the record's data gives 0, so a switch whose status word is absent counts as not
// answering.
int16_t Word(const TSensorInfo& record, int index) {
  return static_cast<size_t>(index) < record.Data.size() ? record.Data[static_cast<size_t>(index)] : 0;
}

}  // namespace

OwSnapshot OwSnapshotOf(const std::vector<SensorReading>& readings, const TDS1820& sensors,
                        const TDS2405& switches, double interval) {
  OwSnapshot snapshot;
  snapshot.expires = std::chrono::steady_clock::now() + std::chrono::seconds(ExpireAfter(interval, sensors));
  for (const SensorReading& reading : readings) {
    OwDevice device = DeviceOf(*sensors.Items(reading.sensor));
    // The alarm field also carries failure: atError and atOff mean there is no reading to serve.
    device.answered = reading.value.alarm != atError && reading.value.alarm != atOff;
    device.celsius = reading.value.celsius;
    // The low byte is taken as signed, so 246 becomes -10.
    device.high = static_cast<int8_t>(reading.value.high);
    device.low = static_cast<int8_t>(reading.value.low);
    snapshot.devices.push_back(device);
  }
  for (int i = 0; i < switches.Count(); ++i) {
    const TSensorInfo& record = *switches.Items(i);
    OwDevice device = DeviceOf(record);
    device.answered = Word(record, kSwitchStatus) > 0;
    device.on = Word(record, kSwitchState) == 1;
    device.levelHigh = Word(record, kSwitchLevel) == 1;
    snapshot.devices.push_back(device);
  }
  return snapshot;
}

}  // namespace fw
