#include "devices/DS1820.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>

#include "base/Format.h"
#include "devices/Reading.h"
#include "net/SensorLogLink.h"

namespace fw {
namespace {

namespace cmd {
constexpr uint8_t ConvertT = 0x44;
constexpr uint8_t SkipRom = 0xCC;
constexpr uint8_t RecallE2 = 0xB8;
constexpr uint8_t ReadScratchpad = 0xBE;
constexpr uint8_t ReadPowerSupply = 0xB4;
constexpr uint8_t WriteScratchpad = 0x4E;
constexpr uint8_t CopyScratchpad = 0x48;
constexpr uint8_t Config12Bit = 0x7F;  // the 0x28 family's configuration byte
}  // namespace cmd

constexpr double kNoRecord = -kReadingOffset;
constexpr int kEmulatedSensors = 254;
constexpr uint32_t kCopyMs = 10;  // the EEPROM write of a Copy Scratchpad

double RoundHalfEven(double x) {
  double r = std::round(x);
  return std::fabs(r - x) == 0.5 ? 2.0 * std::round(x / 2.0) : r;
}

bool IsPresence(int reset) {
  return reset == 1 || reset == 2;
}

// A limit in Celsius as the sensor keeps it: a signed byte; nullopt when it does not fit one.
std::optional<uint8_t> LimitByte(double celsius) {
  double whole = RoundHalfEven(celsius);
  if (!(whole >= -128 && whole <= 127)) return std::nullopt;
  return static_cast<uint8_t>(whole < 0 ? whole + 256 : whole);
}

}  // namespace

TDS1820::TDS1820(EventPump& pump)
    : pump_(pump),
      random_(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count())) {
  SetTempFormat(tfCelsius);
}

TDS1820::~TDS1820() {
  *alive_ = false;
}

void TDS1820::SetTempFormat(TTempFormat format) {
  tempFormat_ = format;
  tempUnit_ = std::string("\u00B0") + UnitLetter(format);
}

bool TDS1820::Yield() {
  auto alive = alive_;
  pump_.Yield();
  return *alive;
}

bool TDS1820::Wait(uint32_t ms) {
  auto alive = alive_;
  pump_.Wait(ms);
  return *alive;
}

TSensorInfo* TDS1820::Add(std::span<const uint16_t> rom) {
  if (IndexOfRom(rom) >= 0) return nullptr;
  TSensorInfo& record = Append(rom);
  record.Data.assign(kThermoDataSize, 0);
  record.PrevData.assign(kThermoDataSize, 0);
  const char* pattern = Family(record) == kFamilyDS1820 ? "DS1820_%d" : "DS18B20_%d";
  record.Name = Format(pattern, {int64_t{record.Id}}).value_or("");
  record.Correction = 0.0;
  return &record;
}

DeviceListRecord TDS1820::ListRecordOf(const TSensorInfo& record) const {
  DeviceListRecord listed = TDeviceBank::ListRecordOf(record);
  // The alarm output links are references in memory; on disk they mean nothing.
  listed.Params[prm::MaxDevice] = 0;
  listed.Params[prm::MinDevice] = 0;
  listed.Enabled = record.Enabled;
  listed.Correction = record.Correction;
  return listed;
}

bool TDS1820::Belongs(const DeviceListRecord& record) const {
  return (record.Rom[0] == kFamilyDS1820 || record.Rom[0] == kFamilyDS18B20) && RomCrcMatches(record.Rom);
}

void TDS1820::AddListed(const DeviceListRecord& listed) {
  if (TSensorInfo* record = Add(listed.Rom)) {
    record->Params = listed.Params;
    record->Name = listed.Name;
    record->Enabled = listed.Enabled;
    record->Correction = listed.Correction;
  }
}

bool TDS1820::IsSimulated(const TSensorInfo& record) const {
  return Emulation && record.Rom[7] == 0;
}

int TDS1820::Search(int& Total) {
  Total = 0;
  int added = 0;
  if (Emulation) {
    int n = EmulatedSearch();
    if (n > 0) {
      Total += n;
      added += n;
    }
  }
  int s = CheckSession(Session);
  TMState state;
  if (s == 1) s = Session->DriverCalls().TMFamilySearchSetup(Session->Handle(), state, kFamilyDS1820);
  if (s > 0) {
    // One flag for both families: left set, it ends the second walk at its first device too.
    bool cancelled = false;
    auto next = [&] {
      Fire(OnSearchNext, this, cancelled);
      return cancelled;
    };
    auto walk = [&](int family) {
      WalkSearch(*Session, state, next, [&](const RomWords* rom) {
        if (rom && ((*rom)[0] & 0x7F) == family) {
          Fire(OnSearchFound, this, ++Total);
          if (AddFound(state, *rom)) ++added;
        }
        return true;
      });
    };
    Fire(OnSearchStart, this);
    walk(kFamilyDS1820);
    state = TMState{};
    s = Session->DriverCalls().TMFamilySearchSetup(Session->Handle(), state, kFamilyDS18B20);
    if (s > 0) walk(kFamilyDS18B20);
  }
  if (s < 0) added = s;
  // What was found may change who needs the strong pull-up.
  if (s > 0) power_.Learn(*Session, PowerSensors());
  if (added < 0)
    ReportError(nullptr, added);
  else
    Fire(OnSearchEnd, this, Total, added);
  return added;
}

int TDS1820::EmulatedSearch() {
  if (Count() > 0) return 0;
  int added = 0;
  bool cancelled = false;
  for (int i = 0; i < kEmulatedSensors; ++i) {
    Fire(OnSearchNext, this, cancelled);
    if (cancelled) break;
    const uint16_t rom[8] = {kFamilyDS1820, 0, 0, 0, 0, 0, static_cast<uint16_t>(i), 0};
    if (TSensorInfo* record = Add(rom)) {
      ++added;
      Fire(OnAddSensor, this, record);
    }
  }
  return added;
}

TSensorInfo* TDS1820::AddFound(TMState& state, const RomWords& rom) {
  TSensorInfo* record = Add(rom);
  if (!record) return nullptr;
  ReadFamilySpec(*Session, state, *record);
  Fire(OnAddSensor, this, record);
  return record;
}

int16_t TDS1820::TouchReset() {
  return Session ? Session->DriverCalls().TMTouchReset(Session->Handle()) : 0;
}

int16_t TDS1820::TouchByte(uint8_t byte) {
  return Session->DriverCalls().TMTouchByte(Session->Handle(), byte);
}

std::vector<TSensorInfo*> TDS1820::PowerSensors() const {
  std::vector<TSensorInfo*> sensors = List();
  std::erase_if(sensors, [this](const TSensorInfo* record) { return IsSimulated(*record); });
  return sensors;
}

void TDS1820::KnowPower() {
  if (Session && Session->GetActive() && !power_.LearnedIn(*Session)) power_.Learn(*Session, PowerSensors());
}

bool TDS1820::PrimePullUp(const TSensorInfo* record) {
  if (Session->DriverCalls().TMOneWireLevel(Session->Handle(), 0, 1, 2) == 1) return true;
  for (TSensorInfo* sensor : List())
    if ((!record || sensor == record) && power_.Needs(*sensor) && power_.FirstTold(*sensor))
      Fire(OnUnpowered, this, sensor);
  return false;
}

void TDS1820::EndPullUp() {
  Session->DriverCalls().TMOneWireLevel(Session->Handle(), 0, 0, 0);
}

void TDS1820::ConvertAll() {
  auto alive = alive_;
  if (!Yield()) return;
  KnowPower();
  if (SkipFamily) {
    if (IsPresence(TouchReset())) {
      Fire(OnBeginConvert, this);
      TouchByte(cmd::SkipRom);
      const bool powered = power_.Any() && PrimePullUp(nullptr);
      TouchByte(cmd::ConvertT);
      if (!Wait(TimeConv)) return;
      if (powered) EndPullUp();
      Fire(OnEndConvert, this);
    } else {
      ReportNetworkShorted();
    }
  } else {
    Fire(OnBeginConvert, this);
    for (int i = 0; i < Count(); ++i) {
      ConvertSensor(i);
      if (!*alive) return;
    }
    Fire(OnEndConvert, this);
  }
  Yield();
}

int TDS1820::ConvertSensor(int i) {
  auto record = Hold(i);
  if (!record) return static_cast<int>(kNoRecord);
  if (IsSimulated(*record)) return kStatusOk;
  KnowPower();
  TMState state;
  int r = SelectRom(Session, state, *record);
  if (r == 1) r = Session->DriverCalls().TMAccess(Session->Handle(), state);
  if (r == 1) {
    TouchByte(cmd::RecallE2);
    r = Session->DriverCalls().TMAccess(Session->Handle(), state);
    const bool powered = r == 1 && power_.Needs(*record) && PrimePullUp(record.get());
    if (r == 1) TouchByte(cmd::ConvertT);
    // A sensor gone between the two accesses is as missing as one that never answered.
    if (r != 1) r = kErrSensorNotFound;
    if (!Wait(TimeConv)) return r;
    if (powered) EndPullUp();
  } else {
    r = kErrSensorNotFound;
  }
  if (r < 0)
    ReportError(record.get(), r);
  else
    Fire(OnConvert, this, record.get());
  return r;
}

void TDS1820::ReadAll() {
  auto alive = alive_;
  if (!Yield()) return;
  Fire(OnBeginRead, this);
  if (IsPresence(TouchReset())) {
    int count = Count();
    for (int i = 0; i < count; ++i) {
      ReadTemperature(i);
      if (!*alive) return;
      Fire(OnProgress, this, static_cast<int>(RoundHalfEven(100.0 / count * i)));
    }
  } else {
    ReportNetworkShorted();
  }
  Fire(OnProgress, this, 100);
  Fire(OnEndRead, this);
}

double TDS1820::ReadTemperature(int i) {
  auto record = Hold(i);
  if (!record) return kNoRecord;
  auto alive = alive_;
  if (!Yield()) return kNoRecord;
  ReadScratchpad(record.get());
  if (!*alive || !Yield()) return kNoRecord;
  auto& data = record->Data;
  if (!record->Enabled) data[kDataStatus] = kErrSensorOff;
  const double value = ReadingOf(*record, atNormal, 0).InUnit(tempFormat_);
  if (!Yield()) return value;
  Fire(OnTemperature, this, record.get(), value);
  if (value <= kNoRecord && OnError) ReportError(record.get(), static_cast<int>(std::lround(value)));
  return value;
}

Scratchpad TDS1820::EmulatedScratchpad() {
  std::uniform_int_distribution<int> draw(0, 254);
  Scratchpad scratch{};
  int low = draw(random_);
  scratch[0] = static_cast<uint8_t>(low > 100 || low < 20 ? 0xAA : low);
  scratch[1] = static_cast<uint8_t>(draw(random_));
  return scratch;
}

int TDS1820::ProcessScratchpad(TSensorInfo& record, const Scratchpad& scratch) {
  switch (Family(record)) {
    case kFamilyDS1820:
      return ProcessDS1820(record, scratch);
    case kFamilyDS18B20:
      return ProcessDS18B20(record, scratch);
    default:
      return kStatusOk;
  }
}

int TDS1820::ReadScratchpad(TSensorInfo* target) {
  auto keep = Hold(IndexOf(target));  // a handler may delete the record while this yields
  if (!target) return static_cast<int>(kNoRecord);
  auto& data = target->Data;
  if (IsSimulated(*target)) {
    int family = Family(*target);
    int result = family == kFamilyDS1820 || family == kFamilyDS18B20
                     ? ProcessScratchpad(*target, EmulatedScratchpad())
                     : static_cast<int>(kNoRecord);
    data[kDataStatus] = static_cast<int16_t>(result > 0 ? kStatusOk : result);
    return result;
  }
  TMState state;
  int r = SelectRom(Session, state, *target);
  if (Session) ReadFamilySpec(*Session, state, *target);
  if (r == 1)
    TouchByte(cmd::RecallE2);
  else
    r = kErrSensorNotFound;
  if (r == 1) r = Session->DriverCalls().TMAccess(Session->Handle(), state);
  if (r == 1) {
    TmexDriver& driver = Session->DriverCalls();
    // No strong pull-up after this block: no device works on it after a read (the conversion and the copy
    // get theirs), and ending it would cost each sensor's read a third more bus time on a DS1490.
    uint8_t block[11];
    std::memset(block, 0xFF, sizeof block);
    block[0] = cmd::ReadScratchpad;
    block[10] = cmd::ReadPowerSupply;
    driver.TMBlockStream(Session->Handle(), block, sizeof block);
    Scratchpad scratch{};
    uint16_t crc = 0;
    for (size_t k = 0; k < scratch.size(); ++k) {
      scratch[k] = block[1 + k];
      crc = TmexDriver::TMCRC(1, &scratch[k], crc, 0);
      if (!Yield()) return kErrSensorNotFound;
    }
    r = crc == block[9] ? ProcessScratchpad(*target, scratch) : kErrSensorNotFound;
  }
  if (r == 0) r = kErrSensorNotFound;
  data[kDataStatus] = static_cast<int16_t>(r);
  return r;
}

int TDS1820::ProcessDS1820(TSensorInfo& record, Scratchpad scratch) {
  auto reading = DecodeScratchpad(kFamilyDS1820, scratch, HighResolution);
  // Half-degree readings keep no COUNT_PER_C, so one left from before is no change.
  if (!reading->powerOn && !HighResolution) record.PrevData[7] = 0;
  return KeepReading(record, *reading);
}

int TDS1820::ProcessDS18B20(TSensorInfo& record, Scratchpad scratch) {
  return KeepReading(record, *DecodeScratchpad(kFamilyDS18B20, scratch, HighResolution));
}

int TDS1820::KeepReading(TSensorInfo& record, const ScratchpadReading& reading) {
  auto& data = record.Data;
  int result = kErrSensorRead;
  if (!reading.powerOn) {
    DetectChange(record);  // saves the outgoing reading before it is overwritten
    std::copy(reading.words.begin(), reading.words.end(), data.begin());
    data[kDataLimit] = static_cast<int16_t>(std::abs(reading.limitCheck));
    result = kStatusOk;
  }
  // A sensor without a reading still tells its limits.
  data[2] = reading.words[2];
  data[3] = reading.words[3];
  return result;
}

bool TDS1820::DetectChange(TSensorInfo& record) {
  auto& data = record.Data;
  auto& prev = record.PrevData;
  bool sameReading = data[0] == prev[0] && data[1] == prev[1] && data[6] == prev[6] && data[7] == prev[7];
  bool changed = !sameReading || (data[kDataStatus] != prev[kDataStatus] && data[kDataStatus] < 0);
  data[kDataChanged] = changed ? 1 : 0;
  prev = data;
  return changed;
}

std::pair<double, double> TDS1820::GetLimits(int i) const {
  TSensorInfo* record = Items(i);
  if (!record) return {kNoRecord, kNoRecord};
  int status = record->Data[kDataStatus];
  if (status >= 0 || status == kErrSensorRead || status == kErrSensorOn)
    return LimitsInUnit(record->Data, tempFormat_);
  return {status - kReadingOffset, status - kReadingOffset};
}

void TDS1820::SetLimits(int i, double high, double low) {
  auto record = Hold(i);
  if (!record) return;
  auto alive = alive_;
  WriteLimits(record.get(), ToCelsius(tempFormat_, high), ToCelsius(tempFormat_, low));
  ReadScratchpad(record.get());
  if (*alive) Fire(OnChange, this, record.get());
}

int TDS1820::WriteLimits(TSensorInfo* record, double high, double low) {
  auto highByte = LimitByte(high);
  auto lowByte = LimitByte(low);
  // A limit the sensor cannot keep is refused rather than written wrapped around.
  if (!record || !highByte || !lowByte) return kErrGeneral;
  KnowPower();
  TMState state;
  int r = SelectRom(Session, state, *record);
  auto accessEchoing = [&](uint8_t command) {
    r = Session->DriverCalls().TMAccess(Session->Handle(), state);
    // The EEPROM write of a parasite-powered sensor runs on the strong pull-up.
    const bool powered =
        r == 1 && command == cmd::CopyScratchpad && power_.Needs(*record) && PrimePullUp(record);
    if (r == 1 && TouchByte(command) > 127) r = kErrLimitWrite;
    if (powered && Wait(kCopyMs)) EndPullUp();
  };
  if (r == 1) accessEchoing(cmd::WriteScratchpad);
  if (r > 0) {
    TouchByte(*highByte);
    TouchByte(*lowByte);
    if (Family(*record) == kFamilyDS18B20) TouchByte(cmd::Config12Bit);
  }
  if (r == 1) accessEchoing(cmd::CopyScratchpad);
  return r;
}

TAlarmType TDS1820::AlarmState(int i) {
  TSensorInfo* record = Items(i);
  if (!record) return atError;
  TAlarmType state;
  if (record->Data[kDataStatus] < 0) {
    state = atError;
  } else if (!record->Enabled) {
    state = atOff;
  } else {
    int check =
        Family(*record) == kFamilyDS1820 ? DS1820LimitCheck(record->Data) : DS18B20LimitCheck(record->Data);
    state = check > 0 ? atHigh : check < 0 ? atLow : atNormal;
  }
  Fire(OnAlarm, this, record, state);
  return state;
}

void TDS1820::LogReading(TSensorInfo* record, bool onlyChanged) {
  SensorLogLink* log = Session ? Session->GetSensorLog() : nullptr;
  if (!log || !log->GetOpen() || !record) return;
  if (log->GetNoWriteError() && record->Data[kDataStatus] < 0) return;
  if (onlyChanged) {
    DetectChange(*record);
    if (record->Data[kDataChanged] <= 0) return;
  }
  log->WriteSensor(record);
}

void TDS1820::ReportError(TSensorInfo* record, int code) {
  Fire(OnError, this, record, code, StatusText(code));
}

void TDS1820::ReportNetworkShorted() {
  if (Session) Fire(Session->OnError, this, nullptr, kErrNetworkShorted, StatusText(kErrNetworkShorted));
}

}  // namespace fw
