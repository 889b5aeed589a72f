#include "net/DSSession.h"

#include <algorithm>

#include "base/Text.h"
#include "net/PortMap.h"
#include "net/SensorLogLink.h"

namespace fw {
namespace {

// The result code of an open session whose setup did not answer "ready".
int16_t SetupFailure(int16_t setup) {
  switch (setup) {
    case 2:
      return kErrNetworkShorted;
    case 3:
      return kErrNoNetwork;
    case 4:
      return kErrNotSupported;
    default:
      return kErrGeneral;
  }
}

// The result code of a reset that found no usable network.
int16_t ResetFailure(int16_t reset) {
  switch (reset) {
    case 0:
      return kErrNoNetwork;
    case 3:
      return kErrNetworkShorted;
    case 5:
      return kErrNotSupported;
    default:
      return kErrGeneral;
  }
}

template <size_t N>
std::string TextUpToZero(const char (&buffer)[N]) {
  return std::string(buffer, std::find(buffer, buffer + N, '\0'));
}

}  // namespace

TDSSession::TDSSession(TmexDriver& driver) : driver_(driver) {}

TDSSession::~TDSSession() {
  CloseSession(true);
}

int16_t TDSSession::PortTypeNumber(TDriver type) {
  switch (type) {
    case drvDS1410E:
      return 2;
    case drvDS9097U:
      return 5;
    case drvDS1490:
      return 6;
    default:
      return 1;
  }
}

void TDSSession::SetActive(bool value) {
  if (value) {
    active_ = Open();
    if (active_) ++opened_;
    if (sensorLog_) sensorLog_->SetSession_Handle(active_ ? handle_ : -1);
    if (active_) Fire(OnInit, this);
  } else {
    Close();
    if (sensorLog_) sensorLog_->SetSession_Handle(-1);
    active_ = false;
  }
}

void TDSSession::ChangePort(const std::function<void()>& store) {
  Fire(OnBeforeChange, this, portType_, portNum_);
  store();
  SetActive(false);
  Fire(OnAfterChange, this, portType_, portNum_);
}

void TDSSession::SetPortNum(int value) {
  if (value < 0 || value > 4) return;
  ChangePort([this, value] { portNum_ = value; });
}

void TDSSession::SetPortType(TDriver value) {
  ChangePort([this, value] { portType_ = value; });
}

void TDSSession::SetSensorLog(SensorLogLink* log) {
  sensorLog_ = log;
  if (sensorLog_) sensorLog_->SetSession_Handle(handle_);
}

std::string TDSSession::GetMainDriver() {
  char buffer[kMainVersionBytes] = {};
  driver_.Get_Version(buffer);
  buffer[0] = buffer[1] = ' ';
  return Trim(TextUpToZero(buffer));
}

std::string TDSSession::GetDriver() {
  char buffer[kTypeVersionBytes] = {};
  driver_.TMGetTypeVersion(PortTypeNumber(portType_), buffer);
  return TextUpToZero(buffer);
}

bool TDSSession::Open() {
  Close();
  int16_t portType = PortTypeNumber(portType_);
  Fire(OnBeforeInit, this);
  int16_t h = driver_.TMExtendedStartSession(static_cast<int16_t>(portNum_), portType);
  int16_t result;
  if (h > 0) {
    handle_ = h;
    int16_t setup = driver_.TMSetup(handle_);
    if (setup == 1) {
      result = driver_.TMTouchReset(handle_);
    } else {
      driver_.TMEndSession(handle_);
      handle_ = -1;
      result = SetupFailure(setup);
    }
    if (result != 1 && result != 2 && handle_ != -1) {
      driver_.TMEndSession(handle_);
      handle_ = -1;
      result = ResetFailure(result);
    }
  } else {
    result = h == 0 ? static_cast<int16_t>(kErrPortNotAvailable) : h;
  }
  if (result > 0) return true;
  Fire(OnError, this, nullptr, result, StatusText(result));
  return false;
}

void TDSSession::Close() {
  CloseSession(false);
}

void TDSSession::CloseSession(bool destroying) {
  Fire(OnBeforeDeInit, this);
  driver_.TMEndSession(handle_);
  handle_ = -1;
  if (!destroying) Fire(OnDeInit, this);
}

std::string TDSSession::PortName() const {
  return PortNameFor(PortTypeNumber(portType_), portNum_);
}

std::string TDSSession::AdapterName() const {
  switch (portType_) {
    case drvDS9097E:
      return "DS9097E";
    case drvDS1410E:
      return "DS1410E";
    case drvDS9097U:
      return "DS9097U";
    case drvDS1490:
      return "DS1490";
    default:
      return {};
  }
}

int16_t TDSSession::CheckSession() {
  if (!active_) return kErrSessionNotValid;
  int16_t valid = driver_.TMValidSession(handle_);
  return valid == 0 ? static_cast<int16_t>(kErrSessionNotValid) : valid;
}

}  // namespace fw
