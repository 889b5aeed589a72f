/*
 * Carries out the operator's manual changes to switches and ports. Switch and bit functions go
 * straight to the device through the manager's parts, while a port address passes from
 * ParsePortAddress through CheckPortAddress to ApplyPortAddress, which alters only stored
 * parameters: the thermometers' alarm actions first, then the port itself.
 */
#include "station/ManualOutputs.h"

#include <charconv>

#include "station/ManagerTexts.h"
#include "base/Text.h"

namespace fw {
namespace {

// Four hexadecimal digits reach FFFF at most, which keeps the conversion well inside int32_t.
constexpr size_t kAddressDigits = 4;

// Address 0 and 1 would read as the action codes of no output and of a switch.
bool Reserved(int32_t address) {
  return address == 0 || address == kActionSwitch;
}

}  // namespace

// LastError is taken right after each access, because the second access would replace the first
// one's result. When the state cannot be read, the level is not asked for and levelHigh stays
// false.
SwitchReading ReadSwitchByHand(SensorManager& manager, TSensorInfo& sw) {
  TDS2405& switches = manager.Parts().switches;
  const int i = switches.IndexOf(&sw);
  SwitchReading reading;
  reading.on = switches.SwitchState(i) != 0;
  reading.status = switches.LastError();
  if (reading.status == 0) {
    reading.levelHigh = switches.SwitchLevel(i) != 0;
    reading.status = switches.LastError();
  }
  return reading;
}

void SetSwitchByHand(SensorManager& manager, TSensorInfo& sw, bool on) {
  TDS2405& switches = manager.Parts().switches;
  switches.SetSwitch(switches.IndexOf(&sw), on);
  sw.Params[prm::ManualState] = on ? 1 : 0;
}

uint8_t ShownPortValue(SensorManager& manager, const TSensorInfo& port) {
  const uint8_t value = manager.Parts().io.ReadByte(static_cast<uint32_t>(port.Params[prm::Address]));
  // On an inverted port a raw 0x0F is shown as 0xF0.
  return port.Params[prm::Inverted] ? static_cast<uint8_t>(~value) : value;
}

void SetPortBit(SensorManager& manager, const TSensorInfo& port, int bit, bool on) {
  if (bit < 0 || bit >= kByteWidth) return;
  TSmallPort& io = manager.Parts().io;
  const auto address = static_cast<uint32_t>(port.Params[prm::Address]);
  const auto mask = static_cast<uint8_t>(1u << bit);
  const uint8_t value = io.ReadByte(address);
  // The comparison acts as an exclusive or: switching bit 3 on at an inverted port clears mask
  // 0x08 in the raw byte. The other seven bits are written back as read.
  io.WriteByte(address, on != (port.Params[prm::Inverted] != 0) ? value | mask : value & ~mask);
}

std::optional<int32_t> ParsePortAddress(const std::string& text) {
  const std::string digits = Trim(text);
  int32_t address = 0;
  if (digits.empty() || digits.size() > kAddressDigits) return std::nullopt;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), address, 16);
  // The whole text must be consumed: "378" gives 888, while "0x378" stops at the "x" and is
  // refused.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return address;
}

std::optional<std::string> CheckPortAddress(const SensorManager& manager, const TSensorInfo& port,
                                            const std::string& typed) {
  const ManagerParts& p = manager.Parts();
  const std::optional<int32_t> address = ParsePortAddress(typed);
  const std::string shown = UpperCase(Trim(typed));
  if (!address || Reserved(*address)) return p.texts.Text(kManagerReservedAddress, {shown});
  // Finding the port itself is no conflict, so its own address passes.
  if (const TSensorInfo* owner = p.ports.Items(p.ports.IndexOfAddress(*address)); owner && owner != &port)
    return p.texts.Message(Msg::AddressTaken, {shown + "\r\n", owner->Name});
  return std::nullopt;
}

bool ApplyPortAddress(SensorManager& manager, TSensorInfo& port, const std::string& typed) {
  ManagerParts& p = manager.Parts();
  const std::optional<int32_t> address = ParsePortAddress(typed);
  // An unchanged address succeeds before the checks below, even for a built-in port; unreadable
  // text returns false here.
  if (!address || *address == port.Params[prm::Address]) return address.has_value();
  if (!manager.IsUserPort(port) || CheckPortAddress(manager, port, typed)) return false;
  const int32_t old = port.Params[prm::Address];
  for (TSensorInfo* sensor : p.sensors.List())
    for (const int slot : {prm::MaxAction, prm::MinAction}) {
      int32_t& action = sensor->Params[slot];
      // An action on a port is the address times kActionPortBase plus a remainder for the bit.
      // Keeping the remainder and replacing the address moves the output to the same bit; smaller
      // values are not port actions and stay.
      if (action >= kActionPortBase && PortOfAction(action) == old)
        action = action % kActionPortBase + *address * kActionPortBase;
    }
  port.Params[prm::Address] = *address;
  return true;
}

}  // namespace fw
