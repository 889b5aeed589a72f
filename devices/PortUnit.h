#pragma once
// Parallel-port outputs: the list of known output registers (TPort), the register access with the PC
// speaker (TSmallPort), and driving one register bit as an alarm output.

#include <cstdint>
#include <memory>
#include <string>

#include "base/EventPump.h"
#include "devices/DeviceBank.h"
#include "devices/PortRegisters.h"
#include "devices/Speaker.h"

namespace fw {

inline constexpr int kBuiltInPorts = 3;  // LPT1, LPT2, LPT3 at positions 0..2
inline constexpr int kByteWidth = 8;

// A thermometer's alarm action codes: 0 (also -1, -2) no output, 1 its linked switch, and
// port address x 1000 + bit number a port bit.
inline constexpr int32_t kActionSwitch = 1;
inline constexpr int32_t kActionPortBase = 1000;
inline constexpr int32_t PortOfAction(int32_t action) {
  return action / kActionPortBase;
}

class TPort : public TDeviceBank {
 public:
  // The running counter that gives Id; 0 after a reset.
  int32_t Unique() const { return NextId(); }
  int IndexOfAddress(int32_t address) const;
  // Null when a port already has the address.
  TSensorInfo* Add(const std::string& name, int32_t address, int32_t width, bool inverted);
  // Only the three built-in ports afterwards.
  void Reset();

  TSensorEvent OnAddPort;

 protected:
  bool Deletable(int i) const override { return i >= kBuiltInPorts; }
  bool Belongs(const DeviceListRecord& record) const override { return record.Rom[0] == kFamilyPort; }
  void AddListed(const DeviceListRecord& record) override;
  void StartLoad() override { Reset(); }
  int LoadFailed() override;

 private:
  void AddBuiltIns();
};

class TSmallPort {
 public:
  // Without registers of its own it opens the machine's; the demo and the tests hand in a register file.
  explicit TSmallPort(EventPump& pump, std::unique_ptr<PortRegisters> registers = nullptr);

  // Until opened, and when opening found nothing, reads give 0 and writes are lost, silently.
  bool GetOpened() const { return opened_; }
  void SetOpened(bool value);
  // Replaces where tones go (the window offers the sound card when the PC speaker is out of reach).
  void SetSpeaker(std::unique_ptr<Speaker> speaker) { speaker_ = std::move(speaker); }
  bool HasSpeaker() const { return speaker_ != nullptr; }

  uint8_t ReadByte(uint32_t address);
  void WriteByte(uint32_t address, uint8_t value);
  uint32_t ReadLong(uint32_t address);
  void WriteLong(uint32_t address, uint32_t value);

  // Sounds 1193180 / divisor Hz until stopped; divisor 0 is silence.
  void StartTone(uint32_t divisor);
  void StopTone();
  // Sounds the frequency for that time and returns when it has ended.
  void Tone(uint32_t hz, uint32_t ms);

 private:
  EventPump& pump_;
  std::unique_ptr<PortRegisters> given_;
  std::unique_ptr<PortRegisters> registers_;  // set while opened
  std::unique_ptr<Speaker> speaker_;
  bool opened_ = false;
};

// Switches the bit of an alarm action code (port address x 1000 + bit number) on or off, honouring the
// port's inversion. A port of width 8 is accessed as its one byte; wider ports as 32 bits.
void DrivePortBit(TSmallPort& io, const TPort& ports, int32_t actionCode, bool on);

}  // namespace fw
