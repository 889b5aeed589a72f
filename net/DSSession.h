#pragma once
// The one component through which the station reaches the 1-Wire network: opens and closes a driver
// session on one adapter type and port, checks that the adapter answers and a network is present, and
// announces every change of its state.

#include <cstdint>
#include <functional>
#include <string>

#include "net/TmexConst.h"
#include "net/TmexDriver.h"

namespace fw {

class SensorLogLink;

using TChangePort = std::function<void(TObject* Sender, TDriver PortType, int PortNum)>;

class TDSSession : public TObject {
 public:
  explicit TDSSession(TmexDriver& driver);
  ~TDSSession() override;  // closes the session, firing OnBeforeDeInit but not OnDeInit

  bool GetActive() const { return active_; }
  void SetActive(bool value);
  int GetPortNum() const { return portNum_; }
  void SetPortNum(int value);  // 0..4; anything else is ignored without an event
  TDriver GetPortType() const { return portType_; }
  void SetPortType(TDriver value);
  SensorLogLink* GetSensorLog() const { return sensorLog_; }
  void SetSensorLog(SensorLogLink* log);
  // Driver version texts; assigned texts are stored and never used.
  std::string GetMainDriver();
  std::string GetDriver();
  void SetMainDriver(const std::string& text) { mainDriverText_ = text; }
  void SetDriver(const std::string& text) { driverText_ = text; }

  int32_t Handle() const { return handle_; }
  // How many sessions were opened so far: what a bank learned of the network holds for one of them.
  uint32_t Opened() const { return opened_; }
  TmexDriver& DriverCalls() { return driver_; }

  bool Open();
  void Close();
  std::string PortName() const;     // "COM1", "LPT1", "USB1"
  std::string AdapterName() const;  // "DS9097E", ...; empty outside the four types
  // -200 when not active; otherwise TMValidSession, where 0 also becomes -200. 1 is usable.
  int16_t CheckSession();

  // The TMEX port type number of an adapter type (1, 2, 5, 6; any other ordinal counts as 1).
  static int16_t PortTypeNumber(TDriver type);

  TNotifyEvent OnBeforeInit;
  TNotifyEvent OnInit;
  TNotifyEvent OnBeforeDeInit;
  TNotifyEvent OnDeInit;
  TErrorEvent OnError;
  TChangePort OnBeforeChange;
  TChangePort OnAfterChange;

 private:
  void CloseSession(bool destroying);
  void ChangePort(const std::function<void()>& store);

  TmexDriver& driver_;
  bool active_ = false;
  int portNum_ = 1;
  TDriver portType_ = drvDS9097E;
  SensorLogLink* sensorLog_ = nullptr;
  int32_t handle_ = -1;
  uint32_t opened_ = 0;
  std::string mainDriverText_;
  std::string driverText_;
};

}  // namespace fw
