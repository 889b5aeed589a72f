#pragma once
// The sensor manager's operations on the station's three banks, shared by the manager window and the
// command-line tool: renaming with the conflict rules, deleting with the links repaired, clearing, adding
// a user port and searching the network. Each writes its journal entry and tells the controller what
// changed; saving the lists is the caller's business.

#include <functional>
#include <string>

#include "base/EventPump.h"
#include "devices/DS1820.h"
#include "devices/DS2405.h"
#include "devices/PortUnit.h"
#include "station/AlarmOutputs.h"
#include "station/SensorSearch.h"
#include "station/StationTexts.h"

namespace fw {

// What the manager works on, and how it tells the controller.
struct ManagerParts {
  TDS1820& sensors;
  TDS2405& switches;
  TPort& ports;
  TSmallPort& io;
  AlarmOutputs& outputs;
  const StationTexts& texts;
  EventPump& pump;
  std::function<void(const std::string& event, const std::string& extra)> journal;
  std::function<void()> rebuildTable;               // the sensor table anew (CreateObjLst)
  std::function<void(TSensorInfo*)> sensorChanged;  // a thermometer's record changed (TempLstChange)
  std::function<void(int position)> sensorRemoved;  // what the controller keeps by position follows
  std::function<void()> sensorsEdited;              // the views take every thermometer anew (SensorsChanged)
};

enum class DeviceKind { Thermometer, Switch, Port, Other };
DeviceKind KindOf(const TSensorInfo& record);

// Names are kept in list files of 30 characters.
inline constexpr size_t kMaxNameLength = 30;

enum class RenameOutcome {
  Renamed,
  Unchanged,    // blank, or the name it had
  Conflict,     // another device of its bank has the name: `message` says so
  TooLong,      // longer than a list file keeps
  NotRenamable  // a built-in port, or a record of no bank
};

struct RenameResult {
  RenameOutcome outcome = RenameOutcome::Unchanged;
  std::string message;
};

class SensorManager {
 public:
  explicit SensorManager(ManagerParts parts) : p_(std::move(parts)) {}

  ManagerParts& Parts() { return p_; }
  const ManagerParts& Parts() const { return p_; }
  // The bank that holds the record, null when none does.
  TDeviceBank* BankOf(const TSensorInfo& record) const;
  // LPT1 to LPT3 can be neither renamed, deleted nor moved.
  bool IsUserPort(const TSensorInfo& record) const;
  // The device of that name in one bank: thermometers, then switches, then ports; null when none.
  TSensorInfo* Find(const std::string& name) const;

  // Switch owners link their thermometers again; outputs on missing ports or unlinked switches go.
  void RepairLinks();
  // The name trimmed; compared without regard to letter case within the device's own bank.
  RenameResult Rename(TSensorInfo& record, const std::string& text);
  // False for a built-in port or a record of no bank.
  bool Delete(TSensorInfo& record);
  // Every thermometer and switch, and every user port.
  void ClearAll();
  // "I/O Port_n" at the first free address 128 + n.
  TSensorInfo* AddPort();
  // Switches, then thermometers; new thermometers are converted and read at once.
  SearchCounts Search(const SearchProgress& progress = {});
  // The result box: found and added, thermometers and switches.
  std::string SearchResultText(const SearchCounts& counts) const;
  // The dialog has written its pages into the records: whatever shows them shows them anew.
  void RecordsEdited() { p_.sensorsEdited(); }

 private:
  void DeleteSwitch(TSensorInfo& record);
  void DeleteThermometer(TSensorInfo& record);
  void DeletePort(TSensorInfo& record);

  ManagerParts p_;
};

}  // namespace fw
