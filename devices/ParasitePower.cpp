#include "devices/ParasitePower.h"

#include "devices/BusAccess.h"

namespace fw {
namespace {

constexpr uint8_t kSkipRom = 0xCC, kReadPowerSupply = 0xB4;

// Read Power Supply to the devices the last ROM command reached: whether one of them is parasite-powered.
// A whole byte of read slots: a kernel's master moves no lone slot, and the device answers every one.
bool ParasiteAnswers(TDSSession& session) {
  TmexDriver& driver = session.DriverCalls();
  driver.TMTouchByte(session.Handle(), kReadPowerSupply);
  const int16_t slots = driver.TMTouchByte(session.Handle(), 0xFF);
  return slots >= 0 && slots != 0xFF;
}

}  // namespace

bool ParasitePower::Learn(TDSSession& session, const std::vector<TSensorInfo*>& sensors) {
  TmexDriver& driver = session.DriverCalls();
  const int16_t reset = driver.TMTouchReset(session.Handle());
  if (reset != 1 && reset != 2) return false;
  driver.TMTouchByte(session.Handle(), kSkipRom);
  any_ = ParasiteAnswers(session);
  parasite_.clear();
  for (const TSensorInfo* record : sensors) {
    if (!any_) break;
    TMState state;
    if (SelectRom(&session, state, *record) == 1 && driver.TMAccess(session.Handle(), state) == 1 &&
        ParasiteAnswers(session))
      parasite_.insert(record->SerialText);
  }
  learnedIn_ = session.Opened();
  return true;
}

}  // namespace fw
