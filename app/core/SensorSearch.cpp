#include "app/core/SensorSearch.h"

#include <utility>

namespace fw {

void NewThermometerDefaults(const TDS1820& bank, TSensorInfo& record) {
  record.Enabled = true;
  record.Params[prm::Options] = optAlarm | optLog | optSound;
  record.Params[prm::SeriesIndex] = kSeriesNone;
  record.Params[2] = -1;
  if (bank.Count() == 1) record.Params[prm::ViewFlags] = vfStatusBar;
}

void NewSwitchDefaults(TSensorInfo& record) {
  record.Params[prm::MaxOwner] = -1;
  record.Params[prm::MinOwner] = -1;
}

namespace {

// Searches the bank with its add and search-next handlers replaced, then puts them back.
template <class Bank, class OnAdd>
int SearchWith(Bank& bank, OnAdd onAdd) {
  auto add = std::exchange(bank.OnAddSensor, [&](TObject*, TSensorInfo* record) { onAdd(*record); });
  auto next = std::exchange(bank.OnSearchNext,
                            [&](TObject*, bool& cancelled) { cancelled = bank.Count() >= kMaxBankDevices; });
  int total = 0;
  const int added = bank.Search(total);
  bank.OnAddSensor = std::move(add);
  bank.OnSearchNext = std::move(next);
  return added;
}

}  // namespace

SearchCounts SearchNetwork(TDS1820& sensors, TDS2405& switches) {
  SearchCounts counts;
  counts.thermometers =
      SearchWith(sensors, [&](TSensorInfo& record) { NewThermometerDefaults(sensors, record); });
  counts.switches = SearchWith(switches, [](TSensorInfo& record) { NewSwitchDefaults(record); });
  return counts;
}

SearchedLists::SearchedLists(TmexDriver& driver, EventPump& pump, TDriver adapter, int port)
    : Session(driver), Sensors(pump) {
  Sensors.Session = &Session;
  Switches.Session = &Session;
  Ports.Reset();
  Session.SetPortType(adapter);
  Session.SetPortNum(port);
}

bool SearchedLists::Search() {
  Session.SetActive(true);
  if (!Session.GetActive()) return false;
  SearchNetwork(Sensors, Switches);
  return true;
}

std::string SearchedLists::Save(const std::filesystem::path& dataFolder) {
  const std::pair<TDeviceBank*, const char*> lists[] = {
      {&Sensors, kThermometerListFile}, {&Switches, kSwitchListFile}, {&Ports, kPortListFile}};
  for (const auto& [bank, name] : lists) {
    const std::string path = (dataFolder / name).string();
    if (bank->SaveToFile(path) != 0) return path;
  }
  return {};
}

}  // namespace fw
