#include "station/IniBinding.h"

namespace fw {
namespace {

struct ReadKey {
  const IniFile& ini;
  const IniBinding& b;
  void operator()(bool* v) const { *v = ini.ReadBool(b.section, b.key, *v); }
  void operator()(int* v) const { *v = ini.ReadInteger(b.section, b.key, *v); }
  void operator()(double* v) const { *v = ini.ReadFloat(b.section, b.key, *v); }
  void operator()(std::string* v) const { *v = ini.ReadString(b.section, b.key, *v); }
  void operator()(TTempFormat* v) const {
    int format = ini.ReadInteger(b.section, b.key, *v);
    *v = format >= tfCelsius && format <= tfKelvin ? static_cast<TTempFormat>(format) : tfCelsius;
  }
};

struct WriteKey {
  IniFile& ini;
  const IniBinding& b;
  void operator()(bool* v) const { ini.WriteBool(b.section, b.key, *v); }
  void operator()(int* v) const { ini.WriteInteger(b.section, b.key, *v); }
  void operator()(double* v) const { ini.WriteFloat(b.section, b.key, *v); }
  void operator()(std::string* v) const { ini.WriteString(b.section, b.key, *v); }
  void operator()(TTempFormat* v) const { ini.WriteInteger(b.section, b.key, *v); }
};

}  // namespace

void ReadBindings(const IniFile& ini, const std::vector<IniBinding>& bindings) {
  for (const IniBinding& b : bindings)
    std::visit(ReadKey{ini, b}, b.field);
}

void WriteBindings(IniFile& ini, const std::vector<IniBinding>& bindings) {
  for (const IniBinding& b : bindings)
    std::visit(WriteKey{ini, b}, b.field);
}

}  // namespace fw
