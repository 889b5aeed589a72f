#pragma once
// A station folder opened to change its device lists without a window (StationLists), with the folder's
// lock taken so that no station runs on it meanwhile. The network is opened only for the commands that
// need it.

#include <memory>
#include <string>

#include "base/EventPump.h"
#include "cli/Command.h"
#include "cli/HeadlessView.h"
#include "cli/NetworkPort.h"
#include "station/SensorManager.h"
#include "station/StationLists.h"
#include "station/StationLock.h"

namespace fw::cli {

class ListSession {
 public:
  // Null after reporting why the folder cannot be used; `status` is then the exit status. A missing folder
  // is made when `create` says so.
  static std::unique_ptr<ListSession> Open(const Args& args, int& status, bool create = false);

  SensorManager& Manager() { return lists_->Manager(); }
  // The network on the port the options name, else on the station's; false with the problem.
  bool Connect(const Args& args, std::string& problem);
  // The lists and the journal, each file replaced as a whole; false after reporting what failed.
  bool Save();

 private:
  explicit ListSession(const StationPaths& paths);

  const StationPaths paths_;
  StationLock lock_;
  PlainEventPump pump_;
  HeadlessView view_;
  SilentPlayer player_;
  std::unique_ptr<StationLists> lists_;
  std::unique_ptr<NetworkPort> port_;
};

}  // namespace fw::cli
