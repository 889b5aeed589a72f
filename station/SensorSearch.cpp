/*
 * Searches the network for switches and then thermometers, and gives each new record its starting
 * settings. The search borrows a bank's event handlers to count, report progress and pass on a
 * cancel, and returns them afterwards. SearchedLists is a self-contained user of it, with its own
 * session and banks: construct it, search, then save the lists.
 */
#include "station/SensorSearch.h"

#include <utility>

namespace fw {

void NewThermometerDefaults(const TDS1820& bank, TSensorInfo& record) {
  record.Enabled = true;
  record.Params[prm::Options] = optAlarm | optLog | optSound;
  record.Params[prm::SeriesIndex] = kSeriesNone;
  record.Params[2] = -1;
  // The record is already in the bank when this runs, so a count of 1 means it is the first
  // thermometer; that one goes to the status bar.
  if (bank.Count() == 1) record.Params[prm::ViewFlags] = vfStatusBar;
}

void NewSwitchDefaults(TSensorInfo& record) {
  record.Params[prm::MaxOwner] = -1;
  record.Params[prm::MinOwner] = -1;
}

namespace {

// Searches the bank with its add, search-next and found handlers replaced, then puts them back.
template <class Bank, class OnAdd>
int SearchWith(Bank& bank, int& found, bool& cancelled, const std::function<void()>& step, OnAdd onAdd) {
  // These handlers refer to local variables, so they must not stay in the bank after this function
  // returns.
  auto add = std::exchange(bank.OnAddSensor, [&](TObject*, TSensorInfo* record) { onAdd(*record); });
  auto next = std::exchange(bank.OnSearchNext, [&](TObject*, bool& stop) {
    // Progress runs first, so a cancel it sets stops the search in this same call. A full bank
    // stops it too.
    step();
    stop = cancelled || bank.Count() >= kMaxBankDevices;
  });
  auto seen = std::exchange(bank.OnSearchFound, [&](TObject*, int count) {
    // The count is updated before the step, so progress already sees the new device.
    found = count;
    step();
  });
  int total = 0;
  const int added = bank.Search(total);
  // The search's own total replaces the running count.
  found = total;
  bank.OnAddSensor = std::move(add);
  bank.OnSearchNext = std::move(next);
  bank.OnSearchFound = std::move(seen);
  return added;
}

}  // namespace

SearchCounts SearchNetwork(TDS1820& sensors, TDS2405& switches, const SearchProgress& progress) {
  SearchCounts counts;
  auto step = [&] {
    if (progress) progress(counts, counts.cancelled);
  };
  // The handler counts additions one by one so that progress can show them; the search's return
  // value then sets the final figure.
  counts.switchesAdded =
      SearchWith(switches, counts.switchesFound, counts.cancelled, step, [&](TSensorInfo& record) {
        NewSwitchDefaults(record);
        ++counts.switchesAdded;
      });
  // After a cancel the thermometers are not searched at all, and their counts stay as they were.
  if (counts.cancelled) return counts;
  counts.thermometersAdded =
      SearchWith(sensors, counts.thermometersFound, counts.cancelled, step, [&](TSensorInfo& record) {
        NewThermometerDefaults(sensors, record);
        ++counts.thermometersAdded;
      });
  return counts;
}

SearchedLists::SearchedLists(TmexDriver& driver, EventPump& pump, TDriver adapter, int port)
    : Session(driver), Sensors(pump) {
  // Both banks keep the address of this object's own session, so the object must stay where it is
  // while they are in use.
  Sensors.Session = &Session;
  Switches.Session = &Session;
  Ports.Reset();
  Session.SetPortType(adapter);
  Session.SetPortNum(port);
}

bool SearchedLists::Search() {
  Session.SetActive(true);
  // False means the session did not open; a search that finds nothing still gives true.
  if (!Session.GetActive()) return false;
  SearchNetwork(Sensors, Switches);
  return true;
}

std::string SearchedLists::Save(const std::filesystem::path& dataFolder) {
  const std::pair<TDeviceBank*, const char*> lists[] = {
      {&Sensors, kThermometerListFile}, {&Switches, kSwitchListFile}, {&Ports, kPortListFile}};
  for (const auto& [bank, name] : lists) {
    const std::string path = (dataFolder / name).string();
    // Stops at the first list that cannot be written and returns its path; lists before it are
    // already saved.
    if (bank->SaveToFile(path) != 0) return path;
  }
  return {};
}

}  // namespace fw
