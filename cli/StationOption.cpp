#include "cli/StationOption.h"

#include <exception>

namespace fw::cli {

std::optional<StationPaths> StationFolderOf(const Args& args, std::string& error) {
  try {
    return args.Has("home") ? StationPaths{*args.Option("home"), StationEnvironment::OfProcess().share}
                            : LocateStation();
  } catch (const std::exception& failure) {
    error = std::string("cannot use the station folder: ") + failure.what();
    return std::nullopt;
  }
}

}  // namespace fw::cli
