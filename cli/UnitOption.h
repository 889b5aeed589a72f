#pragma once
// The --unit option of the commands that show or take temperatures: C, F or K.

#include <optional>
#include <string>

#include "net/TmexConst.h"

namespace fw::cli {

// nullopt for anything but C, F or K (in either letter case).
std::optional<TTempFormat> UnitNamed(const std::string& name);

}  // namespace fw::cli
