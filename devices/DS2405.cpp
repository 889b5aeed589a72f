#include "devices/DS2405.h"

#include "base/Format.h"

namespace fw {

TSensorInfo* TDS2405::Add(std::span<const uint16_t> rom) {
  if (IndexOfRom(rom) >= 0) return nullptr;
  TSensorInfo& record = Append(rom);
  record.Data.assign(kSwitchDataSize, 0);
  record.PrevData.assign(kSwitchDataSize, 0);
  record.Name = Format("Switch_%d", {int64_t{record.Id}}).value_or("");
  ReadSwitch(&record);
  return &record;
}

bool TDS2405::Belongs(const DeviceListRecord& record) const {
  return record.Rom[0] == kFamilyDS2405 && RomCrcMatches(record.Rom);
}

void TDS2405::AddListed(const DeviceListRecord& listed) {
  if (TSensorInfo* record = Add(listed.Rom)) {
    record->Params = listed.Params;
    record->Name = listed.Name;
  }
}

int TDS2405::Search(int& Total) {
  Total = 0;
  int n = CheckSession(Session);
  TMState state;
  if (n == 1) n = Session->DriverCalls().TMFamilySearchSetup(Session->Handle(), state, kFamilyDS2405);
  if (n > 0) {
    n = 0;
    bool cancelled = false;
    bool romFailed = false;
    Fire(OnSearchStart, this);
    WalkSearch(
        *Session, state,
        [&] {
          Fire(OnSearchNext, this, cancelled);
          return cancelled;
        },
        [&](const RomWords* rom) {
          romFailed = !rom;
          if (rom && ((*rom)[0] & 0x7F) == kFamilyDS2405) {
            Fire(OnSearchFound, this, ++Total);
            if (AddFound(state, *rom)) ++n;
          }
          return !romFailed;
        });
    // A ROM that cannot be fetched ends the search without a word.
    if (romFailed) return n;
  }
  if (n < 0)
    ReportError(nullptr, n);
  else
    Fire(OnSearchEnd, this, Total, n);
  return n;
}

TSensorInfo* TDS2405::AddFound(TMState& state, const RomWords& rom) {
  TSensorInfo* record = Add(rom);
  if (!record) return nullptr;
  ReadFamilySpec(*Session, state, *record);
  Fire(OnAddSensor, this, record);
  return record;
}

void TDS2405::ReadSwitch(TSensorInfo* record) {
  lastError_ = 0;
  if (!record || record->Data.size() < kSwitchDataSize) return;
  auto& data = record->Data;
  int16_t s = CheckSession(Session);
  data[kSwitchStatus] = s;
  if (s <= 0) {
    ReportError(record, s);
    return;
  }
  TmexDriver& driver = Session->DriverCalls();
  int32_t handle = Session->Handle();
  TMState state;
  data[kSwitchStatus] = SelectRom(Session, state, *record);
  driver.TMAutoOverDrive(handle, state, 1);
  if (data[kSwitchStatus] >= 1) data[kSwitchStatus] = driver.TMStrongAccess(handle, state);
  if (data[kSwitchStatus] == 1) {
    data[kSwitchLevel] = driver.TMTouchByte(handle, 0xFF) != 0 ? 1 : 0;
    data[kSwitchState] = driver.TMStrongAlarmAccess(handle, state) == 1 ? 1 : 0;
    ReadFamilySpec(*Session, state, *record);
  } else {
    data[kSwitchStatus] = kErrSensorNotFound;
  }
  if (data[kSwitchStatus] <= 0) ReportError(record, data[kSwitchStatus]);
}

int TDS2405::ReadWord(int i, int word) {
  TSensorInfo* record = Items(i);
  if (!record) return 0;
  ReadSwitch(record);
  return record->Data[kSwitchStatus] > 0 ? record->Data[word] : 0;
}

int TDS2405::SwitchState(int i) {
  return ReadWord(i, kSwitchState);
}

int TDS2405::SwitchLevel(int i) {
  return ReadWord(i, kSwitchLevel);
}

void TDS2405::SetSwitch(int i, bool state) {
  TSensorInfo* record = Items(i);
  if (!record) return;
  ReadSwitch(record);
  auto& data = record->Data;
  if (data[kSwitchStatus] <= 0 || (data[kSwitchState] != 0) == state) return;
  lastError_ = 0;
  TMState buffer;
  data[kSwitchStatus] = SelectRom(Session, buffer, *record);
  Session->DriverCalls().TMAutoOverDrive(Session->Handle(), buffer, 1);
  // This one addressed access toggles the output.
  if (data[kSwitchStatus] >= 1)
    data[kSwitchStatus] = Session->DriverCalls().TMAccess(Session->Handle(), buffer);
  if (data[kSwitchStatus] <= 0) {
    ReportError(record, data[kSwitchStatus]);
    return;
  }
  // The record shows the switch as it now is, for whoever reads the record before the next access (the
  // cycle's results are published from it); a conducting output holds its pin low.
  data[kSwitchState] = state ? 1 : 0;
  if (state) data[kSwitchLevel] = 0;
  Fire(OnChange, this, state);
}

void TDS2405::ReportError(TSensorInfo* record, int code) {
  lastError_ = code;
  Fire(OnError, this, record, code, StatusText(code));
}

}  // namespace fw
