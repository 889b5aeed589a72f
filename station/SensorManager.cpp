/*
 * Changes the three device banks while keeping the references between them consistent.
 * Thermometers refer to switches and ports by pointer and action number, and switches refer to
 * thermometers by position, so each deletion first corrects the referring records and then removes
 * its own. An operation finds the record's bank, alters it, writes the journal and calls back to
 * the controller where thermometers are concerned. Records are passed by reference, and one that
 * has been deleted must not be used again.
 */
#include "station/SensorManager.h"

#include <string_view>

#include "station/AlarmLinks.h"
#include "base/Text.h"

namespace fw {
namespace {

constexpr int32_t kFirstUserPortAddress = 128;
constexpr uint32_t kSettleAfterSearchMs = 750;

struct KindTexts {
  Msg named, renamed, deleted;
};

// Other kinds share the sensor texts.
KindTexts TextsOf(DeviceKind kind) {
  switch (kind) {
    case DeviceKind::Switch:
      return {Msg::SwitchNamed, Msg::SwitchRenamed, Msg::SwitchDeleted};
    case DeviceKind::Port:
      return {Msg::PortNamed, Msg::PortRenamed, Msg::PortDeleted};
    default:
      return {Msg::SensorNamed, Msg::SensorRenamed, Msg::SensorDeleted};
  }
}

bool SameName(std::string_view a, std::string_view b) {
  return UpperCase(Trim(a)) == UpperCase(Trim(b));
}

}  // namespace

DeviceKind KindOf(const TSensorInfo& record) {
  switch (Family(record)) {
    case kFamilyDS1820:
    case kFamilyDS18B20:
      return DeviceKind::Thermometer;
    case kFamilyDS2405:
      return DeviceKind::Switch;
    case kFamilyPort:
      return DeviceKind::Port;
    default:
      return DeviceKind::Other;
  }
}

// Banks are asked for the record's position, and a position below 0 means it is not there.
TDeviceBank* SensorManager::BankOf(const TSensorInfo& record) const {
  for (TDeviceBank* bank : {static_cast<TDeviceBank*>(&p_.sensors), static_cast<TDeviceBank*>(&p_.switches),
                            static_cast<TDeviceBank*>(&p_.ports)})
    if (bank->IndexOf(&record) >= 0) return bank;
  return nullptr;
}

// Built-in ports take the first kBuiltInPorts positions. A record outside the port bank has a
// negative position and so gives false as well.
bool SensorManager::IsUserPort(const TSensorInfo& record) const {
  return p_.ports.IndexOf(&record) >= kBuiltInPorts;
}

TSensorInfo* SensorManager::Find(const std::string& name) const {
  // A blank name is refused before any bank is asked, so an unnamed device is not found by it.
  if (Trim(name).empty()) return nullptr;
  for (const TDeviceBank* bank :
       {static_cast<const TDeviceBank*>(&p_.sensors), static_cast<const TDeviceBank*>(&p_.switches),
        static_cast<const TDeviceBank*>(&p_.ports)})
    if (TSensorInfo* record = bank->Items(bank->IndexOfName(name))) return record;
  return nullptr;
}

void SensorManager::RepairLinks() {
  RelinkAlarmSwitches(p_.sensors, p_.switches);
  ClearDanglingOutputs(p_.sensors, p_.ports);
}

// The checks run in a fixed order: renamable, blank, conflict, length, unchanged. A name that is
// both taken and too long is therefore reported as a conflict.
RenameResult SensorManager::Rename(TSensorInfo& record, const std::string& text) {
  TDeviceBank* bank = BankOf(record);
  if (!bank || (bank == &p_.ports && !IsUserPort(record))) return {RenameOutcome::NotRenamable, {}};
  const std::string name = Trim(text);
  if (name.empty()) return {};
  const KindTexts texts = TextsOf(KindOf(record));
  // The record itself is skipped, so a change of letter case alone is allowed: "boiler" to
  // "Boiler" meets no conflict, and the exact comparison further down sees a new name.
  for (const TSensorInfo* other : bank->List())
    if (other != &record && SameName(other->Name, name))
      return {RenameOutcome::Conflict, p_.texts.Message(texts.named) + " \"" + name + "\" " +
                                           p_.texts.Message(Msg::AlreadyExists) + "\r\n" +
                                           p_.texts.Message(Msg::EnterAnotherName)};
  if (Utf8Length(name) > kMaxNameLength) return {RenameOutcome::TooLong, {}};
  if (name == record.Name) return {};
  // Written before the assignment, while the record still has its old name.
  p_.journal(p_.texts.Message(texts.renamed), record.Name + " -> " + name);
  record.Name = name;
  // Only thermometers are announced to the controller; a renamed switch or port is just
  // journalled.
  if (bank == &p_.sensors) p_.sensorChanged(&record);
  return {RenameOutcome::Renamed, {}};
}

bool SensorManager::Delete(TSensorInfo& record) {
  // A record held by no bank is treated as Other, so it is refused whatever its family.
  switch (BankOf(record) ? KindOf(record) : DeviceKind::Other) {
    case DeviceKind::Thermometer:
      DeleteThermometer(record);
      return true;
    case DeviceKind::Switch:
      DeleteSwitch(record);
      return true;
    case DeviceKind::Port:
      if (!IsUserPort(record)) return false;
      DeletePort(record);
      return true;
    default:
      return false;
  }
}

void SensorManager::DeleteSwitch(TSensorInfo& record) {
  for (TSensorInfo* sensor : p_.sensors.List()) {
    // Both the action and the pointer must match: a sensor with another action, or another switch,
    // keeps its setting. The high and low sides are checked separately, as one switch may serve
    // both.
    if (sensor->Params[prm::MaxAction] == kActionSwitch && sensor->MaxDevice == &record) {
      sensor->Params[prm::MaxAction] = 0;
      sensor->MaxDevice = nullptr;
    }
    if (sensor->Params[prm::MinAction] == kActionSwitch && sensor->MinDevice == &record) {
      sensor->Params[prm::MinAction] = 0;
      sensor->MinDevice = nullptr;
    }
  }
  // The name is copied because the record may not be read once it is removed.
  const std::string name = record.Name;
  // The switch is turned off while it still has a position in the bank to be addressed by.
  p_.switches.SetSwitch(p_.switches.IndexOf(&record), false);
  p_.switches.Remove(&record);
  p_.journal(p_.texts.Message(Msg::SwitchDeleted), name);
}

void SensorManager::DeleteThermometer(TSensorInfo& record) {
  // Owners name thermometers by position + 1: those after the deleted one move down with them.
  const int owner = p_.sensors.IndexOf(&record) + 1;
  for (TSensorInfo* sw : p_.switches.List())
    for (const int slot : {prm::MaxOwner, prm::MinOwner}) {
      // Deleting the thermometer at position 2 makes owner 3: a slot holding 3 becomes -1, a 5
      // becomes 4, and a 2 stays.
      int32_t& value = sw->Params[slot];
      if (value == owner)
        value = -1;
      else if (value > owner)
        --value;
    }
  const std::string name = record.Name;
  p_.sensors.Remove(&record);
  // The callback takes the position counted from 0. It comes before the rebuild, so that what is
  // kept by position has already moved when the table is made anew.
  p_.sensorRemoved(owner - 1);
  p_.rebuildTable();
  p_.journal(p_.texts.Message(Msg::SensorDeleted), name);
}

void SensorManager::DeletePort(TSensorInfo& record) {
  // Sensors name a port by its address within the action number, so the address is what their
  // actions are compared with.
  const int32_t address = record.Params[prm::Address];
  for (TSensorInfo* sensor : p_.sensors.List())
    for (auto [slot, device] : {std::pair{prm::MaxAction, &TSensorInfo::MaxDevice},
                                std::pair{prm::MinAction, &TSensorInfo::MinDevice}}) {
      int32_t& action = sensor->Params[slot];
      // Actions below kActionPortBase are not port outputs and have no address to compare.
      if (action < kActionPortBase || PortOfAction(action) != address) continue;
      // The output is switched off before the action is cleared, since the action number says
      // which output it is.
      p_.outputs.DoPort(action, false);
      action = 0;
      if (sensor->*device == &record) sensor->*device = nullptr;
    }
  const std::string name = record.Name;
  p_.ports.Remove(&record);
  p_.journal(p_.texts.Message(Msg::PortDeleted), name);
}

void SensorManager::ClearAll() {
  p_.sensors.Clear();
  p_.switches.Clear();
  p_.ports.Reset();
  // One rebuild is enough, after all three banks have been emptied or reset.
  p_.rebuildTable();
}

TSensorInfo* SensorManager::AddPort() {
  // Name and address share the number: "I/O Port_3" has address 131. Add returns null for a number
  // it does not accept, and the next one is tried.
  for (int32_t n = 0;; ++n)
    if (TSensorInfo* port =
            p_.ports.Add("I/O Port_" + std::to_string(n), kFirstUserPortAddress + n, kByteWidth, false))
      return port;
}

SearchCounts SensorManager::Search(const SearchProgress& progress) {
  // A cancelled search comes back here too, so devices added before the cancel are still
  // journalled, and thermometers among them still read.
  const SearchCounts counts = SearchNetwork(p_.sensors, p_.switches, progress);
  if (counts.switchesAdded > 0)
    p_.journal(p_.texts.Message(Msg::SwitchesAdded), std::to_string(counts.switchesAdded));
  if (counts.thermometersAdded > 0) {
    // The order matters: a thermometer read before its conversion has ended still gives the
    // earlier value. The table is rebuilt after the read, so that its rows start with real
    // temperatures.
    p_.sensors.ConvertAll();
    p_.pump.Wait(kSettleAfterSearchMs);
    p_.sensors.ReadAll();
    p_.rebuildTable();
    p_.journal(p_.texts.Message(Msg::SensorsAdded), std::to_string(counts.thermometersAdded));
  }
  return counts;
}

std::string SensorManager::SearchResultText(const SearchCounts& counts) const {
  // Both lines use the same message: 3 thermometers and 1 switch found, then for example 2 and 0
  // added.
  const auto line = [&](int thermometers, int switches) {
    return p_.texts.Message(Msg::FoundCounts, {int64_t{thermometers}, int64_t{switches}});
  };
  return p_.texts.Message(Msg::DevicesFound) + ":\r\n\t" +
         line(counts.thermometersFound, counts.switchesFound) + "\r\n" + p_.texts.Message(Msg::SensorsAdded) +
         ":\r\n\t" + line(counts.thermometersAdded, counts.switchesAdded);
}

}  // namespace fw
