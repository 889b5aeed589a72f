#pragma once
// What the thermometer bank knows of its network's power: whether some device draws parasite power, and
// which of the bank's sensors do. Read Power Supply tells it: a parasite-powered device then pulls the read
// slots low. Such a device converts and writes its EEPROM only on the master's strong pull-up.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "net/DSSession.h"

namespace fw {

class ParasitePower {
 public:
  // Asks the whole network at once, then each of `sensors` when some device is parasite-powered. False
  // when nobody answered the reset; nothing is known then.
  bool Learn(TDSSession& session, const std::vector<TSensorInfo*>& sensors);
  // Learned for the session open now.
  bool LearnedIn(const TDSSession& session) const { return learnedIn_ == session.Opened(); }
  bool Any() const { return any_; }
  bool Needs(const TSensorInfo& record) const { return parasite_.count(record.SerialText) > 0; }
  // True only the first time it is asked for a sensor, so that a missing strong pull-up is told once.
  bool FirstTold(const TSensorInfo& record) { return told_.insert(record.SerialText).second; }

 private:
  uint32_t learnedIn_ = 0;  // Opened() of the session it was learned in; 0 before any
  bool any_ = false;
  std::set<std::string> parasite_;  // serial texts
  std::set<std::string> told_;
};

}  // namespace fw
