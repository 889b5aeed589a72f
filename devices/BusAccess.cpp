#include "devices/BusAccess.h"

#include <algorithm>
#include <iterator>

namespace fw {

int16_t CheckSession(TDSSession* session) {
  return session ? session->CheckSession() : kErrSessionNotValid;
}

int16_t SelectRom(TDSSession* session, TMState& state, const TSensorInfo& record) {
  if (!session) return kErrGeneral;
  TMRomWords rom{};
  std::transform(record.Rom.begin(), record.Rom.begin() + rom.size(), rom.begin(),
                 [](uint16_t word) { return static_cast<int16_t>(word); });
  int16_t result = session->DriverCalls().TMRom(session->Handle(), state, rom);
  return result < 0 ? static_cast<int16_t>(kErrGeneral) : result;
}

void ReadFamilySpec(TDSSession& session, TMState& state, TSensorInfo& record) {
  uint8_t familyBytes[kFamilySpecBytes]{};
  session.DriverCalls().TMGetFamilySpec(session.Handle(), state, familyBytes);
  std::copy(std::begin(familyBytes), std::end(familyBytes), record.FamilySpec.begin());
}

void WalkSearch(TDSSession& session, TMState& state, const std::function<bool()>& cancelled,
                const std::function<bool(const RomWords*)>& found) {
  TmexDriver& driver = session.DriverCalls();
  while (driver.TMNext(session.Handle(), state) == 1) {
    if (cancelled()) return;
    TMRomWords fetched{};  // word 0 = 0 asks for the ROM just found
    RomWords rom{};
    bool fetchedOk = driver.TMRom(session.Handle(), state, fetched) == 1;
    std::transform(fetched.begin(), fetched.end(), rom.begin(),
                   [](int16_t word) { return static_cast<uint16_t>(word & 0xFF); });
    if (!found(fetchedOk ? &rom : nullptr)) return;
  }
}

}  // namespace fw
