#pragma once
// The bank of DS1820/DS18S20 (family 0x10) and DS18B20 (family 0x28) thermometers: finds them, converts
// and reads them, evaluates the limits kept in the sensors themselves and writes new ones, and hands
// readings to the measurement log. Long work yields through the event pump, so handlers may run mid-pass.

#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <utility>

#include "base/EventPump.h"
#include "devices/BusAccess.h"
#include "devices/DeviceBank.h"
#include "devices/ParasitePower.h"
#include "devices/Scratchpad.h"
#include "net/DSSession.h"

namespace fw {

class TDS1820 : public TDeviceBank {
 public:
  explicit TDS1820(EventPump& pump);
  TDS1820(const TDS1820&) = delete;
  TDS1820& operator=(const TDS1820&) = delete;
  ~TDS1820() override;

  TDSSession* Session = nullptr;  // not owned
  // Extended resolution of 0x10 readings and the fraction bits of 0x28 readings.
  bool HighResolution = true;
  // Test mode: a search of an empty bank adds simulated sensors, whose readings are random.
  bool Emulation = false;
  // Start all conversions with one broadcast instead of sensor by sensor.
  bool SkipFamily = false;
  uint32_t TimeConv = 750;  // milliseconds to wait after a conversion command

  TTempFormat GetTempFormat() const { return tempFormat_; }
  void SetTempFormat(TTempFormat format);
  // "°C", "°F" or "°K".
  const std::string& TempUnit() const { return tempUnit_; }

  // Null when the serial text exists.
  TSensorInfo* Add(std::span<const uint16_t> rom);
  // The number of sensors added, or a negative status code.
  int Search(int& Total);
  void ConvertAll();
  int ConvertSensor(int i);
  void ReadAll();
  // A temperature in TempFormat, or a status code - 1000.
  double ReadTemperature(int i);
  int ReadScratchpad(TSensorInfo* record);
  int ProcessDS1820(TSensorInfo& record, Scratchpad scratch);
  int ProcessDS18B20(TSensorInfo& record, Scratchpad scratch);
  // Marks whether the reading changed against the one kept in PrevData, then keeps this one there.
  bool DetectChange(TSensorInfo& record);
  // (high, low) in TempFormat.
  std::pair<double, double> GetLimits(int i) const;
  void SetLimits(int i, double high, double low);
  // Limits in Celsius; a status code.
  int WriteLimits(TSensorInfo* record, double high, double low);
  TAlarmType AlarmState(int i);
  // Who draws parasite power, as learned at this session's first conversion or limit write and after each
  // search.
  const ParasitePower& Power() const { return power_; }
  // Appends the reading to the session's log (only a changed one when asked).
  void LogReading(TSensorInfo* record, bool onlyChanged);

  TErrorEvent OnError;
  TSensorEvent OnAddSensor;
  TSensorEvent OnDeleteSensor;
  TNotifyEvent OnBeginConvert;
  TNotifyEvent OnEndConvert;
  TSensorEvent OnConvert;
  TAlarmEvent OnAlarm;
  TTempEvent OnTemperature;
  TNotifyEvent OnBeginRead;
  TNotifyEvent OnEndRead;
  TSensorEvent OnChange;
  TNotifyEvent OnSearchStart;
  TEndSearchEvent OnSearchEnd;
  TSearchNextEvent OnSearchNext;
  TSearchFoundEvent OnSearchFound;
  TProgressEvent OnProgress;
  // A parasite-powered sensor on an adapter without a strong pull-up, whose conversions and limit writes
  // therefore fail; once per sensor.
  TSensorEvent OnUnpowered;

 protected:
  void Deleting(TSensorInfo& record) override { Fire(OnDeleteSensor, this, &record); }
  DeviceListRecord ListRecordOf(const TSensorInfo& record) const override;
  bool Belongs(const DeviceListRecord& record) const override;
  void AddListed(const DeviceListRecord& record) override;

 private:
  int EmulatedSearch();
  TSensorInfo* AddFound(TMState& state, const RomWords& rom);
  bool IsSimulated(const TSensorInfo& record) const;
  // The sensors on the network, whose power is asked.
  std::vector<TSensorInfo*> PowerSensors() const;
  Scratchpad EmulatedScratchpad();
  int ProcessScratchpad(TSensorInfo& record, const Scratchpad& scratch);
  int KeepReading(TSensorInfo& record, const ScratchpadReading& reading);
  int16_t TouchReset();
  int16_t TouchByte(uint8_t byte);
  // Learns the network's power once per session, before its first conversion or limit write.
  void KnowPower();
  // Arms the strong pull-up to follow the next byte for the record (null: every parasite-powered sensor);
  // false when the adapter has none, which the sensors concerned are told of.
  bool PrimePullUp(const TSensorInfo* record);
  void EndPullUp();
  void ReportError(TSensorInfo* record, int code);
  void ReportNetworkShorted();
  // Both false when a handler destroyed the bank meanwhile; the caller must then leave at once.
  bool Yield();
  bool Wait(uint32_t ms);

  EventPump& pump_;
  TTempFormat tempFormat_ = tfCelsius;
  std::string tempUnit_;
  std::mt19937 random_;
  ParasitePower power_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace fw
