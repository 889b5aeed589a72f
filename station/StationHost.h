#pragma once
// What the surroundings hand to a station, and how a close of the main window ends.

#include <functional>
#include <memory>
#include <string>

#include "devices/PortRegisters.h"
#include "log/DSLog.h"
#include "net/PortMap.h"
#include "net/TmexDriver.h"
#include "station/Autorun.h"
#include "station/StationFolder.h"

namespace fw {

enum TCloseMode : int { cmHideToTray = 0, cmExit = 1, cmSessionEnd = 2 };

// What the surroundings hand to a station.
struct StationHost {
  StationPaths paths;
  AutostartEntry autostart;
  std::unique_ptr<TmexDriver> driver;
  std::unique_ptr<PortRegisters> registers;  // null: the machine's own
  TDSLog::Clock clock = Now;
  // The driver's port map follows a [Ports] section changed in the options; empty: it keeps its own.
  std::function<void(const PortMap&)> remapPorts;
  // What the driver noted of the adapter at the last session start, for the journal; empty: nothing.
  std::function<std::string()> openNotice;
};

}  // namespace fw
