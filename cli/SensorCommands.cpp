// search and sensors: set up a station's device lists without a window, with the sensor manager's rules.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <set>
#include <sstream>

#include "base/Format.h"
#include "base/Text.h"
#include "cli/ListSession.h"
#include "cli/UnitOption.h"
#include "station/ManualOutputs.h"
#include "station/ThermometerSettings.h"

namespace fw::cli {
namespace {

constexpr int kBadInput = 2;

std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> Number(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<bool> OnOff(const std::string& text) {
  if (text == "on") return true;
  if (text == "off") return false;
  return std::nullopt;
}

std::string Hex(int32_t value) {
  return Format("%X", {int64_t{value}}).value_or("");
}

std::string Quoted(const TSensorInfo* record) {
  return record ? "\"" + record->Name + "\"" : "none";
}

std::string OutputText(const OutputChoice& output) {
  if (!output.device) return "none";
  if (Family(*output.device) == kFamilyPort)
    return "port " + Quoted(output.device) + " bit " + std::to_string(output.bit);
  return "switch " + Quoted(output.device);
}

std::string DeviceLine(const TSensorInfo& record) {
  return "  " + Quoted(&record) + "  " + record.SerialText + "  " +
         Format("%.2X", {int64_t{Family(record)}}).value_or("");
}

void ListThermometers(SensorManager& manager, bool connected) {
  TDS1820& sensors = manager.Parts().sensors;
  const std::string unit = sensors.TempUnit();
  std::cout << "thermometers:\n";
  for (TSensorInfo* record : sensors.List()) {
    if (connected) sensors.ReadScratchpad(record);
    const ThermometerSettings settings = ReadThermometer(manager, *record);
    std::string options;
    for (auto [on, name] :
         {std::pair{settings.alarm, "alarm"}, {settings.log, "log"}, {settings.sound, "sound"}})
      if (on) options += (options.empty() ? "" : ",") + std::string(name);
    std::cout << DeviceLine(*record) << "  " << (settings.enabled ? "on" : "off") << "  options "
              << (options.empty() ? "none" : options) << "  correction "
              << Format("%.2f", {settings.correction}).value_or("") << unit << "  limits ";
    if (connected && settings.high)
      std::cout << *settings.high << unit << " " << *settings.low << unit;
    else
      std::cout << "?";
    std::cout << "  high output " << OutputText(settings.maxOutput) << "  low output "
              << OutputText(settings.minOutput) << '\n';
  }
}

void ListSwitches(SensorManager& manager) {
  TDS1820& sensors = manager.Parts().sensors;
  std::cout << "switches:\n";
  for (const TSensorInfo* record : manager.Parts().switches.List())
    std::cout << DeviceLine(*record) << "  high owner "
              << Quoted(sensors.Items(record->Params[prm::MaxOwner] - 1)) << "  low owner "
              << Quoted(sensors.Items(record->Params[prm::MinOwner] - 1)) << '\n';
}

void ListPorts(SensorManager& manager) {
  std::cout << "ports:\n";
  for (const TSensorInfo* record : manager.Parts().ports.List())
    std::cout << "  " << Quoted(record) << "  address " << Hex(record->Params[prm::Address])
              << (record->Params[prm::Inverted] ? "  inverted" : "") << '\n';
}

// The device the command names; null after reporting that there is none.
TSensorInfo* Named(SensorManager& manager, const std::string& name) {
  TSensorInfo* record = manager.Find(name);
  if (!record) Fail("no sensor, switch or port is named \"" + name + "\"", kBadInput);
  return record;
}

TSensorInfo* NamedThermometer(SensorManager& manager, const std::string& name) {
  TSensorInfo* record = manager.Parts().sensors.Items(manager.Parts().sensors.IndexOfName(name));
  if (!record) Fail("no thermometer is named \"" + name + "\"", kBadInput);
  return record;
}

// Opens the folder for a command that takes `count` positional words; null with `status` set otherwise.
std::unique_ptr<ListSession> OpenFor(const Args& args, size_t count, const char* what, int& status,
                                     bool create = false) {
  if (args.Error().empty() && args.Positional().size() != count) {
    status = Fail(what, kBadInput);
    return nullptr;
  }
  return ListSession::Open(args, status, create);
}

int Search(const std::vector<std::string>& words) {
  const Args args(words, {});
  int status = 0;
  auto session = OpenFor(args, 0, "search takes no words besides its options", status, true);
  if (!session) return status;
  std::string problem;
  if (!session->Connect(args, problem)) return Fail(problem);
  SensorManager& manager = session->Manager();
  const std::vector<TSensorInfo*> known[] = {manager.Parts().sensors.List(), manager.Parts().switches.List()};
  const SearchCounts counts = manager.Search();
  for (const int added : {counts.thermometersAdded, counts.switchesAdded})
    if (added < 0) return Fail(StatusText(added) + " (" + std::to_string(added) + ")");
  std::cout << "found " << counts.thermometersFound << " thermometers and " << counts.switchesFound
            << " switches\n";
  const TDeviceBank* banks[] = {&manager.Parts().sensors, &manager.Parts().switches};
  for (int b = 0; b < 2; ++b)
    for (const TSensorInfo* record : banks[b]->List())
      if (std::find(known[b].begin(), known[b].end(), record) == known[b].end())
        std::cout << "added" << DeviceLine(*record) << "  " << DescriptionText(*record) << '\n';
  std::cout << "added " << counts.thermometersAdded << " thermometers and " << counts.switchesAdded
            << " switches\n";
  return session->Save() ? 0 : 1;
}

int List(const std::vector<std::string>& words) {
  const Args args(words, {});
  if (!args.Positional().empty())
    return Fail("unknown sensors command '" + args.Positional()[0] + "' (rename, limits, options, delete)",
                kBadInput);
  int status = 0;
  auto session = OpenFor(args, 0, "", status);
  if (!session) return status;
  std::string problem;
  const bool connected = session->Connect(args, problem);
  if (!connected) std::cerr << "frostwarden-cli: limits not shown: " << problem << '\n';
  ListThermometers(session->Manager(), connected);
  ListSwitches(session->Manager());
  ListPorts(session->Manager());
  return 0;
}

int Rename(const std::vector<std::string>& words) {
  const Args args(words, {});
  int status = 0;
  auto session = OpenFor(args, 2, "sensors rename needs the old and the new name", status);
  if (!session) return status;
  TSensorInfo* record = Named(session->Manager(), args.Positional()[0]);
  if (!record) return kBadInput;
  const std::string& name = args.Positional()[1];
  const RenameResult result = session->Manager().Rename(*record, name);
  switch (result.outcome) {
    case RenameOutcome::Conflict:
      return Fail(result.message, kBadInput);
    case RenameOutcome::TooLong:
      return Fail("a name has at most " + std::to_string(kMaxNameLength) + " characters", kBadInput);
    case RenameOutcome::NotRenamable:
      return Fail("the parallel ports LPT1 to LPT3 keep their names", kBadInput);
    case RenameOutcome::Unchanged:
      if (Trim(name).empty()) return Fail("a name cannot be blank", kBadInput);
      std::cout << "\"" << record->Name << "\" keeps its name\n";
      return 0;
    case RenameOutcome::Renamed:
      break;
  }
  std::cout << "renamed \"" << args.Positional()[0] << "\" to \"" << record->Name << "\"\n";
  return session->Save() ? 0 : 1;
}

int Limits(const std::vector<std::string>& words) {
  const Args args(words, {});
  int status = 0;
  auto session =
      OpenFor(args, 3, "sensors limits needs a thermometer's name, its maximum and its minimum", status);
  if (!session) return status;
  const std::optional<int> high = WholeNumber(args.Positional()[1]);
  const std::optional<int> low = WholeNumber(args.Positional()[2]);
  if (!high || !low) return Fail("the limits are whole degrees", kBadInput);
  SensorManager& manager = session->Manager();
  TDS1820& sensors = manager.Parts().sensors;
  if (auto unit = args.Option("unit")) {
    if (!UnitNamed(*unit)) return Fail("--unit takes C, F or K", kBadInput);
    sensors.SetTempFormat(*UnitNamed(*unit));
  }
  TSensorInfo* record = NamedThermometer(manager, args.Positional()[0]);
  if (!record) return kBadInput;
  ThermometerSettings settings = ReadThermometer(manager, *record);
  settings.high = high;
  settings.low = low;
  if (const auto problem = CheckThermometer(manager, settings)) return Fail(*problem, kBadInput);
  std::string problem;
  if (!session->Connect(args, problem)) return Fail(problem);
  const ThermometerApplied applied = ApplyThermometer(manager, *record, settings);
  if (!applied.limitsWritten)
    return Fail("the limits could not be written into \"" + record->Name +
                "\": " + StatusText(record->Data[kDataStatus]));
  const std::string unit = sensors.TempUnit();
  std::cout << "\"" << record->Name << "\": maximum " << *high << unit << ", minimum " << *low << unit
            << '\n';
  return session->Save() ? 0 : 1;
}

int Options(const std::vector<std::string>& words) {
  const Args args(words, {});
  int status = 0;
  auto session = OpenFor(args, 1, "sensors options needs a thermometer's name", status);
  if (!session) return status;
  SensorManager& manager = session->Manager();
  TSensorInfo* record = NamedThermometer(manager, args.Positional()[0]);
  if (!record) return kBadInput;
  ThermometerSettings settings = ReadThermometer(manager, *record);
  settings.high.reset();  // the device keeps its limits
  settings.low.reset();
  const std::pair<const char*, bool*> flags[] = {{"alarm", &settings.alarm},
                                                 {"log", &settings.log},
                                                 {"sound", &settings.sound},
                                                 {"enabled", &settings.enabled}};
  bool any = false;
  for (const auto& [name, target] : flags) {
    const auto text = args.Option(name);
    if (!text) continue;
    const std::optional<bool> value = OnOff(*text);
    if (!value) return Fail(std::string("--") + name + " takes on or off", kBadInput);
    *target = *value;
    any = true;
  }
  if (const auto text = args.Option("correction")) {
    const std::optional<double> correction = Number(*text);
    if (!correction) return Fail("--correction takes a number of degrees", kBadInput);
    settings.correction = *correction;
    any = true;
  }
  if (!any) return Fail("name at least one of --alarm, --log, --sound, --enabled, --correction", kBadInput);
  if (const auto problem = CheckThermometer(manager, settings)) return Fail(*problem, kBadInput);
  ApplyThermometer(manager, *record, settings);
  std::cout << "\"" << record->Name << "\": options changed\n";
  return session->Save() ? 0 : 1;
}

int Delete(const std::vector<std::string>& words) {
  const Args args(words, {});
  int status = 0;
  auto session = OpenFor(args, 1, "sensors delete needs the name of what to delete", status);
  if (!session) return status;
  SensorManager& manager = session->Manager();
  TSensorInfo* record = Named(manager, args.Positional()[0]);
  if (!record) return kBadInput;
  if (KindOf(*record) == DeviceKind::Port && !manager.IsUserPort(*record))
    return Fail("the parallel ports LPT1 to LPT3 cannot be deleted", kBadInput);
  // A switch is switched off before it goes; without the network it stays as it is.
  std::string problem;
  if (KindOf(*record) == DeviceKind::Switch && !session->Connect(args, problem))
    std::cerr << "frostwarden-cli: the switch is left as it is: " << problem << '\n';
  const std::string name = record->Name;
  manager.Delete(*record);
  std::cout << "deleted \"" << name << "\"\n";
  return session->Save() ? 0 : 1;
}

const std::string kHome = "[--home DIR]";
const CommandRegistration search("search", NetworkPort::Usage, Search);
const CommandRegistration sensors("sensors", kHome + " (or: sensors rename|limits|options|delete ...)", List);
const CommandRegistration rename("sensors rename", "OLD NEW " + kHome, Rename);
const CommandRegistration limits("sensors limits", "NAME MAX MIN [--unit C|F|K] " + kHome, Limits);
const CommandRegistration options(
    "sensors options",
    "NAME [--alarm on|off] [--log on|off] [--sound on|off] [--enabled on|off] [--correction X] " + kHome,
    Options);
const CommandRegistration remove("sensors delete", "NAME " + kHome, Delete);

}  // namespace
}  // namespace fw::cli
