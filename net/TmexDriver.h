#pragma once
// The 1-Wire driver calls the station relies on. Backends (the simulated network, the serial and USB
// adapters) implement them; the session and the banks only ever call through this interface.

#include <array>
#include <cstdint>
#include <string>

namespace fw {

// The state of one device operation (a search, a selection and the accesses after it). The caller owns a
// fresh one per operation; its contents are the driver's business.
struct TMState {
  std::array<uint8_t, 8> rom{};  // the ROM found by the search or selected by TMRom
  bool hasRom = false;
  int family = -1;          // family of a TMFamilySearchSetup, -1 for none
  int lastDiscrepancy = 0;  // search position, bit 1..64 where the last branch was taken, 0 for a new search
  bool lastDevice = false;
};

using TMRomWords = std::array<int16_t, 8>;

inline constexpr int kFamilySpecBytes = 287;
inline constexpr int kTypeVersionBytes = 112;
inline constexpr int kMainVersionBytes = 102;

class TmexDriver {
 public:
  virtual ~TmexDriver() = default;

  // > 0 a session handle; 0 port not available; < 0 an error code.
  virtual int16_t TMExtendedStartSession(int16_t portNum, int16_t portType) = 0;
  // 1 ready; 2 network shorted; 3 no network; 4 not supported.
  virtual int16_t TMSetup(int32_t handle) = 0;
  // 1 presence, 2 presence with an alarming device; 0 none; 3 short; 5 not supported.
  virtual int16_t TMTouchReset(int32_t handle) = 0;
  virtual int16_t TMEndSession(int32_t handle) = 0;
  // 1 while the session is valid.
  virtual int16_t TMValidSession(int32_t handle) = 0;
  // > 0 when a search for that family can start.
  virtual int16_t TMFamilySearchSetup(int32_t handle, TMState& state, int16_t family) = 0;
  // 1 while another device was found.
  virtual int16_t TMNext(int32_t handle, TMState& state) = 0;
  // rom[0] == 0: fills in the ROM of the device just found; otherwise selects that ROM. 1 on success.
  virtual int16_t TMRom(int32_t handle, TMState& state, TMRomWords& rom) = 0;
  // 1 when the selected device answered; a DS2405 toggles its output on it.
  virtual int16_t TMAccess(int32_t handle, TMState& state) = 0;
  // 1 when the selected device is present; a DS2405 keeps its output.
  virtual int16_t TMStrongAccess(int32_t handle, TMState& state) = 0;
  // 1 when the selected device answers an alarm search.
  virtual int16_t TMStrongAlarmAccess(int32_t handle, TMState& state) = 0;
  virtual int16_t TMAutoOverDrive(int32_t handle, TMState& state, int16_t mode) = 0;
  // The byte read back while sending.
  virtual int16_t TMTouchByte(int32_t handle, int16_t byte) = 0;
  // Sends `length` bytes; the buffer then holds the bytes read back. Returns the count or an error.
  virtual int16_t TMBlockStream(int32_t handle, uint8_t* buffer, int16_t length) = 0;
  // The level set (0 normal, 1 strong pull-up), now or primed for after the next byte; -3 where the adapter
  // has no strong pull-up.
  virtual int16_t TMOneWireLevel(int32_t handle, int16_t operation, int16_t levelMode,
                                 int16_t primedMode) = 0;
  virtual int16_t TMGetFamilySpec(int32_t handle, TMState& state,
                                  uint8_t (&familyBytes)[kFamilySpecBytes]) = 0;
  virtual int16_t TMGetTypeVersion(int16_t portType, char (&text)[kTypeVersionBytes]) = 0;
  virtual int16_t Get_Version(char (&text)[kMainVersionBytes]) = 0;

  // The CRC-8 of the 1-Wire polynomial, running over `count` bytes from `crc`.
  static uint16_t TMCRC(int16_t count, const uint8_t* bytes, uint16_t crc, int16_t crcType);
};

}  // namespace fw
