#include "net/TmexBusDriver.h"

#include <algorithm>
#include <cstring>

#include "net/TmexConst.h"

namespace fw {
namespace {

constexpr uint8_t kSearchRom = 0xF0, kAlarmSearch = 0xEC;
constexpr int kPortTypeParallel = 2;
constexpr const char* kVersion = "Frostwarden 1-Wire driver 0.1";

bool Bit(const std::array<uint8_t, 8>& rom, int index) {
  return (rom[index / 8] >> (index % 8)) & 1;
}

void SetBit(std::array<uint8_t, 8>& rom, int index, bool value) {
  auto mask = static_cast<uint8_t>(1u << (index % 8));
  rom[index / 8] = static_cast<uint8_t>(value ? rom[index / 8] | mask : rom[index / 8] & ~mask);
}

const char* AdapterOfType(int16_t portType) {
  switch (portType) {
    case 1:
      return "DS9097E passive serial adapter";
    case 2:
      return "DS1410E parallel port adapter";
    case 5:
      return "DS9097U (DS2480B) serial adapter";
    case 6:
      return "DS1490 (DS2490) USB adapter";
    default:
      return nullptr;
  }
}

template <size_t N>
void CopyText(char (&text)[N], const std::string& value) {
  std::memset(text, 0, N);
  value.copy(text, N - 1);
}

void EndSearch(TMState& state) {
  state.lastDiscrepancy = 0;
  state.lastDevice = false;
  state.hasRom = false;
}

}  // namespace

TmexBusDriver::TmexBusDriver(PortMap ports, std::unique_ptr<BusOpener> opener)
    : ports_(std::move(ports)), opener_(std::move(opener)) {}

const char* TmexBusDriver::FamilyDescription(int family) {
  switch (family) {
    case kFamilyDS1820:
      return "DS1820/DS18S20 Digital Thermometer: 9-bit temperature with extended resolution, TH/TL alarm";
    case kFamilyDS18B20:
      return "DS18B20 Programmable Resolution Digital Thermometer: 9 to 12 bits, TH/TL alarm";
    case kFamilyDS2405:
      return "DS2405 Addressable Switch: one open-drain output with level sensing";
    default:
      return "";
  }
}

TmexBusDriver::Session* TmexBusDriver::Find(int32_t handle) {
  auto it = sessions_.find(handle);
  return it == sessions_.end() ? nullptr : &it->second;
}

bool TmexBusDriver::Present(ResetAnswer answer) {
  return answer == ResetAnswer::Presence || answer == ResetAnswer::AlarmPresence;
}

int16_t TmexBusDriver::TMExtendedStartSession(int16_t portNum, int16_t portType) {
  openProblem_.clear();
  openNotice_.clear();
  const char* adapter = AdapterOfType(portType);
  if (!adapter || portType == kPortTypeParallel) {
    openProblem_ = adapter ? std::string("no driver for the ") + adapter + " on this system"
                           : "unknown port type " + std::to_string(portType);
    return kErrNoHardwareDriver;
  }
  std::string name = PortNameFor(portType, portNum);
  std::string value = ports_.Resolve(name);
  if (value.empty()) {
    openProblem_ = "no device is assigned to port " + name;
    return 0;
  }
  BusOpening opening = opener_->Open(value, portType);
  if (!opening.bus) {
    openProblem_ = name + " (" + value + "): " + opening.problem;
    return 0;
  }
  openNotice_ = std::move(opening.notice);
  while (sessions_.count(nextHandle_))
    nextHandle_ = nextHandle_ < 32767 ? nextHandle_ + 1 : 1;
  int32_t handle = nextHandle_;
  sessions_[handle] = Session{std::move(opening.bus)};
  return static_cast<int16_t>(handle);
}

int16_t TmexBusDriver::TMSetup(int32_t handle) {
  Session* session = Find(handle);
  if (!session) return kErrSessionNotValid;
  return Finish(*session, session->bus->Reset() == ResetAnswer::Short ? 2 : 1);
}

int16_t TmexBusDriver::TMTouchReset(int32_t handle) {
  Session* session = Find(handle);
  if (!session) return kErrSessionNotValid;
  session->strongPullUpPrimed = false;
  int16_t result = 0;
  switch (session->bus->Reset()) {
    case ResetAnswer::Presence:
      result = 1;
      break;
    case ResetAnswer::AlarmPresence:
      result = 2;
      break;
    case ResetAnswer::Short:
      result = 3;
      break;
    default:
      break;
  }
  return Finish(*session, result);
}

int16_t TmexBusDriver::TMEndSession(int32_t handle) {
  return sessions_.erase(handle) ? 1 : 0;
}

int16_t TmexBusDriver::TMValidSession(int32_t handle) {
  Session* session = Find(handle);
  return session && !session->gone ? 1 : 0;
}

int16_t TmexBusDriver::Finish(Session& session, int16_t result) {
  switch (session.bus->TakeFault()) {
    case BusFault::None:
      return result;
    case BusFault::Recovered:
      return kErrGeneral;
    case BusFault::Gone:
      break;
  }
  session.gone = true;
  return kErrSessionNotValid;
}

int16_t TmexBusDriver::TMFamilySearchSetup(int32_t handle, TMState& state, int16_t family) {
  if (!Find(handle)) return kErrSessionNotValid;
  // The search then takes the family's branch first: the family bits, zeros, and a one at the last bit.
  state = TMState{};
  state.rom[0] = static_cast<uint8_t>(family);
  state.family = family & 0xFF;
  state.lastDiscrepancy = 64;
  return 1;
}

int16_t TmexBusDriver::TMNext(int32_t handle, TMState& state) {
  Session* session = Find(handle);
  if (!session) return kErrSessionNotValid;
  int16_t result = NextDevice(*session->bus, state);
  result = Finish(*session, result);
  if (result != 1) EndSearch(state);
  return result;
}

int16_t TmexBusDriver::NextDevice(OneWireBus& bus, TMState& state) {
  if (state.lastDevice || !Present(bus.Reset())) return 0;
  bus.TouchByte(kSearchRom);
  std::array<uint8_t, 8> wanted{};
  for (int bit = 1; bit <= 64; ++bit)
    SetBit(wanted, bit - 1,
           bit < state.lastDiscrepancy ? Bit(state.rom, bit - 1) : bit == state.lastDiscrepancy);
  const std::array<SearchTriplet, 64> steps = bus.SearchPass(wanted);
  int lastZero = 0;
  for (int bit = 1; bit <= 64; ++bit) {
    const SearchTriplet& step = steps[bit - 1];
    if (step.idBit && step.complementBit) return 0;  // nobody answered
    if (!step.idBit && !step.complementBit && !step.direction) lastZero = bit;
    SetBit(state.rom, bit - 1, step.direction);
  }
  if (TMCRC(7, state.rom.data(), 0, 0) != state.rom[7] || (state.family >= 0 && state.rom[0] != state.family))
    return 0;
  state.lastDiscrepancy = lastZero;
  state.lastDevice = lastZero == 0;
  state.hasRom = true;
  return 1;
}

int16_t TmexBusDriver::TMRom(int32_t handle, TMState& state, TMRomWords& rom) {
  if (!Find(handle)) return kErrSessionNotValid;
  if (rom[0] == 0) {
    if (!state.hasRom) return 0;
    std::copy(state.rom.begin(), state.rom.end(), rom.begin());
    return 1;
  }
  std::transform(rom.begin(), rom.end(), state.rom.begin(),
                 [](int16_t w) { return static_cast<uint8_t>(w); });
  state.hasRom = true;
  return 1;
}

int16_t TmexBusDriver::TMAccess(int32_t handle, TMState& state) {
  Session* session = Find(handle);
  if (!session) return kErrSessionNotValid;
  if (!state.hasRom) return 0;
  return Finish(*session, Present(session->bus->Select(state.rom)) ? 1 : 0);
}

int16_t TmexBusDriver::SearchFor(int32_t handle, TMState& state, uint8_t command) {
  Session* session = Find(handle);
  if (!session) return kErrSessionNotValid;
  if (!state.hasRom) return 0;
  OneWireBus& bus = *session->bus;
  if (!Present(bus.Reset())) return Finish(*session, 0);
  bus.TouchByte(command);
  const std::array<SearchTriplet, 64> steps = bus.SearchPass(state.rom);
  bool followed = std::all_of(steps.begin(), steps.end(), [&, bit = 0](const SearchTriplet& step) mutable {
    bool wanted = Bit(state.rom, bit++);
    return !(step.idBit && step.complementBit) && step.direction == wanted;
  });
  return Finish(*session, followed ? 1 : 0);
}

int16_t TmexBusDriver::TMStrongAccess(int32_t handle, TMState& state) {
  return SearchFor(handle, state, kSearchRom);
}

int16_t TmexBusDriver::TMStrongAlarmAccess(int32_t handle, TMState& state) {
  return SearchFor(handle, state, kAlarmSearch);
}

int16_t TmexBusDriver::TMAutoOverDrive(int32_t handle, TMState& /*state*/, int16_t /*mode*/) {
  // Every bus here runs at standard speed, which every device takes.
  return Find(handle) ? 1 : kErrSessionNotValid;
}

uint8_t TmexBusDriver::SendByte(Session& session, uint8_t byte) {
  if (!session.strongPullUpPrimed) return session.bus->TouchByte(byte);
  session.strongPullUpPrimed = false;
  return session.bus->TouchBytePower(byte);
}

int16_t TmexBusDriver::TMTouchByte(int32_t handle, int16_t byte) {
  Session* session = Find(handle);
  if (!session) return kErrSessionNotValid;
  return Finish(*session, SendByte(*session, static_cast<uint8_t>(byte)));
}

int16_t TmexBusDriver::TMBlockStream(int32_t handle, uint8_t* buffer, int16_t length) {
  Session* session = Find(handle);
  if (!session) return kErrSessionNotValid;
  if (length < 0 || (length > 0 && !buffer)) return kErrGeneral;
  const auto count = static_cast<size_t>(length);
  if (session->strongPullUpPrimed && count > 0) {
    session->bus->Block({buffer, count - 1});
    buffer[count - 1] = SendByte(*session, buffer[count - 1]);
  } else {
    session->bus->Block({buffer, count});
  }
  return Finish(*session, length);
}

int16_t TmexBusDriver::TMOneWireLevel(int32_t handle, int16_t operation, int16_t levelMode,
                                      int16_t primedMode) {
  Session* session = Find(handle);
  if (!session) return kErrSessionNotValid;
  // Operation 0 sets the level: 0 normal, 1 strong pull-up, now (primed 0) or after the next byte (primed 2).
  if (operation != 0 || levelMode < 0 || levelMode > 1 || (primedMode != 0 && primedMode != 2) ||
      (levelMode == 1 && !session->bus->HasStrongPullUp()))
    return kErrNotSupported;
  session->strongPullUpPrimed = levelMode == 1 && primedMode == 2;
  if (!session->strongPullUpPrimed)
    session->bus->SetPowerLevel(levelMode == 1 ? PowerLevel::StrongPullUp : PowerLevel::Normal);
  return Finish(*session, levelMode);
}

int16_t TmexBusDriver::TMGetFamilySpec(int32_t handle, TMState& state,
                                       uint8_t (&familyBytes)[kFamilySpecBytes]) {
  if (!Find(handle)) return kErrSessionNotValid;
  std::memset(familyBytes, 0, sizeof familyBytes);
  std::string description = state.hasRom ? FamilyDescription(state.rom[0]) : "";
  constexpr size_t room = kFamilySpecBytes - TSensorInfo::FeatureBytes - 1;
  std::memcpy(familyBytes + TSensorInfo::FeatureBytes, description.data(),
              std::min(description.size(), room));
  return description.empty() ? 0 : 1;
}

int16_t TmexBusDriver::TMGetTypeVersion(int16_t portType, char (&text)[kTypeVersionBytes]) {
  const char* adapter = AdapterOfType(portType);
  CopyText(text, adapter ? std::string(adapter) + ", " + kVersion : "");
  return adapter && portType != kPortTypeParallel ? 1 : kErrNoHardwareDriver;
}

int16_t TmexBusDriver::Get_Version(char (&text)[kMainVersionBytes]) {
  CopyText(text, std::string("  ") + kVersion);  // the session blanks the first two characters
  return 1;
}

}  // namespace fw
