#pragma once
// The bank of DS2405 addressable switches used as alarm outputs. A DS2405 has no "set" command: one
// addressed access toggles it, so the bank reads the state first and toggles only when it differs.

#include <cstdint>
#include <functional>
#include <span>

#include "devices/BusAccess.h"
#include "devices/DeviceBank.h"
#include "net/DSSession.h"

namespace fw {

using TStateChange = std::function<void(TObject* Sender, bool State)>;

class TDS2405 : public TDeviceBank {
 public:
  TDSSession* Session = nullptr;  // not owned

  // 0 after a successful access, otherwise the code of the last failure.
  int32_t LastError() const { return lastError_; }

  // Null when the serial text exists; a new switch is read from the network at once.
  TSensorInfo* Add(std::span<const uint16_t> rom);
  // The number of switches added, or a negative status code.
  int Search(int& Total);
  // Refreshes the record's status, output state and sensed level.
  void ReadSwitch(TSensorInfo* record);
  // 0 or 1, read from the network now; 0 on failure or without a record.
  int SwitchState(int i);
  int SwitchLevel(int i);
  // Toggles the switch only when its state differs from the wanted one.
  void SetSwitch(int i, bool state);

  TErrorEvent OnError;
  TSensorEvent OnAddSensor;
  TNotifyEvent OnSearchStart;
  TEndSearchEvent OnSearchEnd;
  TSearchNextEvent OnSearchNext;
  TSearchFoundEvent OnSearchFound;
  TStateChange OnChange;

 protected:
  bool Belongs(const DeviceListRecord& record) const override;
  void AddListed(const DeviceListRecord& record) override;

 private:
  TSensorInfo* AddFound(TMState& state, const RomWords& rom);
  int ReadWord(int i, int word);
  void ReportError(TSensorInfo* record, int code);

  int32_t lastError_ = 0;
};

}  // namespace fw
