#pragma once
// What the log viewer is given of its station: the log host (where the logs live, the writer that steps
// aside while the viewer reads, the temporary files and the archives' compression), the catalogues it
// reads, and the few facts it asks for as it goes.

#include <filesystem>
#include <functional>
#include <string>

#include "net/TmexConst.h"
#include "station/LogHost.h"
#include "station/SettingsStore.h"
#include "station/StationTexts.h"

namespace fw {

struct LogViewerParts {
  LogHost& log;
  const StationTexts& texts;
  const SettingsStore& store;  // the filter's settings
  std::filesystem::path archives;
  std::function<TDateTime()> clock;
  std::function<void(const std::string& event, const std::string& extra)> journal;
  std::function<TTempFormat()> unit;  // the unit the window shows readings in
  std::function<TLogType()> logType;  // how the station names its log files
};

}  // namespace fw
