#pragma once
// A station folder opened to change its device lists without a window, with the sensor manager's rules:
// the folder's lock taken (no station may run on it meanwhile), its settings, language, journal and lists
// loaded and the alarm links restored. The network is opened only for the commands that need it.

#include <memory>
#include <string>

#include "base/EventPump.h"
#include "cli/Command.h"
#include "cli/HeadlessView.h"
#include "cli/NetworkPort.h"
#include "station/Station.h"

namespace fw::cli {

class ListSession {
 public:
  // Null after reporting why the folder cannot be used; `status` is then the exit status. A missing folder
  // is made when `create` says so.
  static std::unique_ptr<ListSession> Open(const Args& args, int& status, bool create = false);

  Station& Core() { return *station_; }
  SensorManager& Manager() { return station_->Manager; }
  // The network on the port the options name, else on the station's; false with the problem.
  bool Connect(const Args& args, std::string& problem);
  // The lists and the journal, each file replaced as a whole; false after reporting what failed.
  bool Save();

 private:
  explicit ListSession(const StationPaths& paths);

  StationLock lock_;
  PlainEventPump pump_;
  HeadlessView view_;
  SilentPlayer player_;
  std::unique_ptr<Station> station_;
  std::unique_ptr<NetworkPort> port_;
};

}  // namespace fw::cli
