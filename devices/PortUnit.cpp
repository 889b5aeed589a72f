#include "devices/PortUnit.h"

#include <array>

#include "devices/PcSpeakerDevice.h"
#include "devices/PortRegistersHardware.h"

namespace fw {
namespace {

constexpr std::array<uint16_t, 8> kPortRom{kFamilyPort, 0, 0, 0, 0, 0, 0, 0};
constexpr uint32_t kTimerClock = 1193180;  // the PC timer's input clock in Hz

struct BuiltInPort {
  const char* name;
  int32_t address;
};
constexpr BuiltInPort kBuiltIns[kBuiltInPorts] = {{"LPT1", 0x378}, {"LPT2", 0x278}, {"LPT3", 0x3BC}};

template <class Register>
Register WithBit(Register value, int bit, bool on) {
  auto mask = static_cast<Register>(Register{1} << bit);
  return on ? static_cast<Register>(value | mask) : static_cast<Register>(value & ~mask);
}

}  // namespace

int TPort::IndexOfAddress(int32_t address) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Params[prm::Address] == address) return i;
  return -1;
}

TSensorInfo* TPort::Add(const std::string& name, int32_t address, int32_t width, bool inverted) {
  if (IndexOfAddress(address) >= 0) return nullptr;
  TSensorInfo& record = Append(kPortRom);
  record.Name = name;
  record.Params[prm::Address] = address;
  record.Params[prm::Width] = width;
  record.Params[prm::Inverted] = inverted ? 1 : 0;
  Fire(OnAddPort, this, &record);
  return &record;
}

void TPort::AddBuiltIns() {
  for (const auto& port : kBuiltIns)
    Add(port.name, port.address, kByteWidth, true);
}

void TPort::Reset() {
  Clear();
  AddBuiltIns();
}

void TPort::AddListed(const DeviceListRecord& record) {
  TSensorInfo* port = Add(record.Name, record.Params[prm::Address], record.Params[prm::Width],
                          record.Params[prm::Inverted] != 0);
  if (port) port->Params = record.Params;
}

int TPort::LoadFailed() {
  AddBuiltIns();
  return Count();
}

TSmallPort::TSmallPort(EventPump& pump, std::unique_ptr<PortRegisters> registers)
    : pump_(pump), registers_(std::move(registers)) {}

void TSmallPort::SetOpened(bool value) {
  if (value && !registers_) {
    auto hardware = std::make_unique<HardwareRegisters>();
    if (hardware->Open()) registers_ = std::move(hardware);
  }
  if (value && !speaker_) speaker_ = PcSpeakerDevice::Open();
  opened_ = value && registers_;
}

uint8_t TSmallPort::ReadByte(uint32_t address) {
  return opened_ ? registers_->ReadByte(address) : 0;
}

void TSmallPort::WriteByte(uint32_t address, uint8_t value) {
  if (opened_) registers_->WriteByte(address, value);
}

uint32_t TSmallPort::ReadLong(uint32_t address) {
  return opened_ ? registers_->ReadLong(address) : 0;
}

void TSmallPort::WriteLong(uint32_t address, uint32_t value) {
  if (opened_) registers_->WriteLong(address, value);
}

void TSmallPort::StartTone(uint32_t divisor) {
  if (speaker_) speaker_->Sound(divisor ? kTimerClock / divisor : 0);
}

void TSmallPort::StopTone() {
  if (speaker_) speaker_->Sound(0);
}

void TSmallPort::Tone(uint32_t hz, uint32_t ms) {
  if (!speaker_) return;
  speaker_->Sound(hz);
  pump_.Wait(ms);
  // The wait may have let a handler take the speaker away.
  StopTone();
}

void DrivePortBit(TSmallPort& io, const TPort& ports, int32_t actionCode, bool on) {
  if (actionCode < kActionPortBase) return;
  int32_t address = actionCode / kActionPortBase;
  int bit = actionCode % kActionPortBase % 32;
  const TSensorInfo* port = ports.Items(ports.IndexOfAddress(address));
  if (port && port->Params[prm::Inverted]) on = !on;
  // The registers after a parallel port's data register (status, control, EPP address) must not be
  // written: an EPP address write puts a byte on the very data lines the relays see.
  if (port && port->Params[prm::Width] == kByteWidth) {
    if (bit >= kByteWidth) return;  // no such bit in the one register
    io.WriteByte(address, WithBit(io.ReadByte(address), bit, on));
    return;
  }
  io.WriteLong(address, WithBit(io.ReadLong(address), bit, on));
}

}  // namespace fw
