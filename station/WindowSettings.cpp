#include "station/WindowSettings.h"

#include <vector>

#include "station/IniBinding.h"

namespace fw {
namespace {

std::vector<IniBinding> Bindings(WindowPlacement& p) {
  return {{"General", ".Left", &p.Left},
          {"General", ".Top", &p.Top},
          {"General", ".Right", &p.Right},
          {"General", ".Bottom", &p.Bottom},
          {"General", ".WindowState", &p.WindowState}};
}

std::vector<IniBinding> Bindings(ThermoScale& s) {
  return {{"Thermo", "Min", &s.Min}, {"Thermo", "Max", &s.Max}};
}

std::vector<IniBinding> Bindings(LogFilterSettings& f) {
  std::vector<IniBinding> list;
  for (size_t i = 0; i < f.Option.size(); ++i)
    list.push_back({"Filter", "Option" + std::to_string(i), &f.Option[i]});
  list.insert(list.end(), {{"Filter", "MaxDate", &f.MaxDate},
                           {"Filter", "MinDate", &f.MinDate},
                           {"Filter", "MaxTime", &f.MaxTime},
                           {"Filter", "MinTime", &f.MinTime},
                           {"Filter", "SensorName", &f.SensorName}});
  return list;
}

template <class Record>
Record Read(const IniFile& ini, Record record) {
  ReadBindings(ini, Bindings(record));
  return record;
}

template <class Record>
void Write(IniFile& ini, Record record) {
  WriteBindings(ini, Bindings(record));
}

}  // namespace

WindowPlacement ReadWindowPlacement(const IniFile& ini, const WindowPlacement& current) {
  return Read(ini, current);
}
void WriteWindowPlacement(IniFile& ini, const WindowPlacement& placement) {
  Write(ini, placement);
}

ThermoScale ReadThermoScale(const IniFile& ini) {
  return Read(ini, ThermoScale{});
}
void WriteThermoScale(IniFile& ini, const ThermoScale& scale) {
  Write(ini, scale);
}

LogFilterSettings ReadLogFilter(const IniFile& ini, TDateTime now) {
  LogFilterSettings defaults;
  defaults.MaxDate = defaults.MinDate = defaults.MaxTime = defaults.MinTime = now;
  return Read(ini, defaults);
}
void WriteLogFilter(IniFile& ini, const LogFilterSettings& filter) {
  Write(ini, filter);
}

}  // namespace fw
