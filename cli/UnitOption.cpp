#include "cli/UnitOption.h"

namespace fw::cli {

std::optional<TTempFormat> UnitNamed(const std::string& name) {
  if (name == "C" || name == "c") return tfCelsius;
  if (name == "F" || name == "f") return tfFarenheit;
  if (name == "K" || name == "k") return tfKelvin;
  return std::nullopt;
}

}  // namespace fw::cli
