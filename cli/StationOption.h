#pragma once
// The station folder a command works in: the one --home names, else the one the station itself would use.

#include <optional>
#include <string>

#include "cli/Command.h"
#include "station/StationFolder.h"

namespace fw::cli {

// nullopt, with `error` set, when no station folder can be worked out.
std::optional<StationPaths> StationFolderOf(const Args& args, std::string& error);

}  // namespace fw::cli
