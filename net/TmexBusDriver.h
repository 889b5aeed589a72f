#pragma once
// The driver calls over any 1-Wire bus: sessions on ports resolved through the [Ports] map, the ROM search
// with its family setup, ROM selection and the accesses, byte and block exchange, power levels, and the
// family and version texts.

#include <map>
#include <memory>

#include "net/BusOpener.h"
#include "net/PortMap.h"
#include "net/TmexDriver.h"

namespace fw {

class TmexBusDriver : public TmexDriver {
 public:
  TmexBusDriver(PortMap ports, std::unique_ptr<BusOpener> opener);

  int16_t TMExtendedStartSession(int16_t portNum, int16_t portType) override;
  int16_t TMSetup(int32_t handle) override;
  int16_t TMTouchReset(int32_t handle) override;
  int16_t TMEndSession(int32_t handle) override;
  int16_t TMValidSession(int32_t handle) override;
  int16_t TMFamilySearchSetup(int32_t handle, TMState& state, int16_t family) override;
  int16_t TMNext(int32_t handle, TMState& state) override;
  int16_t TMRom(int32_t handle, TMState& state, TMRomWords& rom) override;
  int16_t TMAccess(int32_t handle, TMState& state) override;
  int16_t TMStrongAccess(int32_t handle, TMState& state) override;
  int16_t TMStrongAlarmAccess(int32_t handle, TMState& state) override;
  int16_t TMAutoOverDrive(int32_t handle, TMState& state, int16_t mode) override;
  int16_t TMTouchByte(int32_t handle, int16_t byte) override;
  int16_t TMBlockStream(int32_t handle, uint8_t* buffer, int16_t length) override;
  int16_t TMOneWireLevel(int32_t handle, int16_t operation, int16_t levelMode, int16_t primedMode) override;
  int16_t TMGetFamilySpec(int32_t handle, TMState& state, uint8_t (&familyBytes)[kFamilySpecBytes]) override;
  int16_t TMGetTypeVersion(int16_t portType, char (&text)[kTypeVersionBytes]) override;
  int16_t Get_Version(char (&text)[kMainVersionBytes]) override;

  // Sessions started from now on resolve port names through `ports`.
  void SetPorts(PortMap ports) { ports_ = std::move(ports); }
  // Why the last TMExtendedStartSession gave no session; empty after one that did.
  const std::string& OpenProblem() const { return openProblem_; }
  // What the operator should know of the adapter the last TMExtendedStartSession opened; usually empty.
  const std::string& OpenNotice() const { return openNotice_; }
  // The device description the driver gives for a family, empty for an unknown one.
  static const char* FamilyDescription(int family);

 private:
  struct Session {
    std::unique_ptr<OneWireBus> bus;
    bool strongPullUpPrimed = false;  // switch to the strong pull-up after the next byte
    bool gone = false;                // the adapter stopped answering
  };

  Session* Find(int32_t handle);
  static bool Present(ResetAnswer answer);
  // The byte, followed by the strong pull-up when one is primed.
  uint8_t SendByte(Session& session, uint8_t byte);
  // The call's result, or the status code of a fault the bus met on the way: -2 when the adapter was
  // brought back in step, -200 (and a session no longer valid) when it is gone.
  static int16_t Finish(Session& session, int16_t result);
  // One pass of the ROM search from the state; 1 when it found a device.
  static int16_t NextDevice(OneWireBus& bus, TMState& state);
  // Reset, then a Search ROM or Alarm Search that follows the selected ROM only; 1 when it got through.
  int16_t SearchFor(int32_t handle, TMState& state, uint8_t command);

  PortMap ports_;
  std::unique_ptr<BusOpener> opener_;
  std::map<int32_t, Session> sessions_;
  int32_t nextHandle_ = 1;
  std::string openProblem_;
  std::string openNotice_;
};

}  // namespace fw
