#pragma once
// Searching the network into the banks, switches first, giving every new device what the sensor manager
// gives it: a new thermometer is switched on with its alarm, log and sound options and off the chart, and
// the first one shows in the status bar; a new switch has no owners. A bank stops growing at 255 devices.

#include <filesystem>
#include <functional>
#include <string>

#include "devices/DS1820.h"
#include "devices/DS2405.h"
#include "devices/PortUnit.h"

namespace fw {

inline constexpr int kMaxBankDevices = 255;

void NewThermometerDefaults(const TDS1820& bank, TSensorInfo& record);
void NewSwitchDefaults(TSensorInfo& record);

// How far a search has come: devices of each kind found (known or new) and added so far.
struct SearchCounts {
  int thermometersFound = 0;
  int switchesFound = 0;
  int thermometersAdded = 0;  // or a negative status code when that search failed
  int switchesAdded = 0;
  bool cancelled = false;  // the operator's cancel, not the 255 limit
};

// Told at every step; setting `cancel` ends the search before the next device (the thermometer search is
// then not started).
using SearchProgress = std::function<void(const SearchCounts& counts, bool& cancel)>;

// Both banks need their session open. Their search handlers are borrowed for the time of the search.
SearchCounts SearchNetwork(TDS1820& sensors, TDS2405& switches, const SearchProgress& progress = {});

}  // namespace fw

namespace fw {

// The device lists of a station folder made from a search of its network (the demo station, the tests):
// a session of its own on the adapter, the banks it fills, and the built-in ports.
class SearchedLists {
 public:
  SearchedLists(TmexDriver& driver, EventPump& pump, TDriver adapter = drvDS9097E, int port = 1);

  // False when the network does not answer.
  bool Search();
  // "temp_lst.dat", "Sw_lst.dat" and "Port_lst.dat" into the folder; the name of one that failed, else empty.
  std::string Save(const std::filesystem::path& dataFolder);

  TDSSession Session;
  TDS1820 Sensors;
  TDS2405 Switches;
  TPort Ports;
};

}  // namespace fw
