#pragma once
// Fields of a record bound to INI keys, so that one list serves both reading and writing a section.

#include <string>
#include <variant>
#include <vector>

#include "base/IniFile.h"
#include "net/TmexConst.h"

namespace fw {

struct IniBinding {
  const char* section;
  std::string key;
  std::variant<bool*, int*, double*, std::string*, TTempFormat*> field;
};

// Each field gets its key's value, its current value being the default; a unit outside the three known
// ones reads as Celsius.
void ReadBindings(const IniFile& ini, const std::vector<IniBinding>& bindings);
// Writes in list order; reals in general form, Booleans as 1 and 0.
void WriteBindings(IniFile& ini, const std::vector<IniBinding>& bindings);

}  // namespace fw
