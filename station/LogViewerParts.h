#pragma once
// What the log viewer is given of its station: where the logs and their archives live, the settings store
// it reads its filter from, the clock and the journal it writes to. What follows the settings comes with
// each showing, once the station's writer has stepped aside for it.

#include <filesystem>
#include <functional>
#include <string>

#include "base/DateTime.h"
#include "log/DSLog.h"
#include "log/backup.h"
#include "net/TmexConst.h"
#include "station/SettingsStore.h"

namespace fw {

struct LogViewerParts {
  SettingsStore store;  // the filter's settings
  std::filesystem::path logs;
  std::filesystem::path archives;
  std::function<TDateTime()> clock;
  std::function<void(const std::string& event, const std::string& extra)> journal;
};

// The settings a showing of the viewer follows.
struct LogViewing {
  TTempFormat unit = tfCelsius;           // the unit the window shows readings in
  TLogType logType = ltUser;              // how the station names its log files
  TCompressionLevel compression = clMax;  // of the archives the viewer packs
};

}  // namespace fw
