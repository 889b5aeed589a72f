// scan and read: search a port's 1-Wire network, and convert and read every thermometer once.

#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>

#include "base/EventPump.h"
#include "cli/Command.h"
#include "cli/NetworkPort.h"
#include "cli/UnitOption.h"
#include "devices/DS1820.h"
#include "devices/DS2405.h"
#include "net/TmexConst.h"

namespace fw::cli {
namespace {

// The session on the port the options name; null after reporting why there is none.
std::unique_ptr<NetworkPort> OpenPort(const Args& args) {
  std::string problem = args.Error();
  if (problem.empty() && !args.Positional().empty()) problem = "unexpected '" + args.Positional()[0] + "'";
  std::unique_ptr<NetworkPort> port = problem.empty() ? NetworkPort::FromArgs(args, problem) : nullptr;
  if (port && !port->Open(problem)) port.reset();
  if (!port) Fail(problem);
  return port;
}

int FailWithStatus(int code) {
  return Fail(StatusText(code) + " (" + std::to_string(code) + ")");
}

std::string Row(const TSensorInfo& record) {
  std::ostringstream row;
  row << record.SerialText << "  " << std::hex << std::uppercase << std::setw(2) << std::setfill('0')
      << Family(record) << "  ";
  return row.str();
}

std::string LimitState(TDS1820& thermometers, int i) {
  auto [high, low] = thermometers.GetLimits(i);
  switch (thermometers.AlarmState(i)) {
    case atHigh:
      return "above high limit " + FormatTemperature(thermometers.GetTempFormat(), 2, high);
    case atLow:
      return "below low limit " + FormatTemperature(thermometers.GetTempFormat(), 2, low);
    default:
      return "normal";
  }
}

int Scan(const std::vector<std::string>& words) {
  auto port = OpenPort(Args(words, {}));
  if (!port) return 1;
  PlainEventPump pump;
  TDS1820 thermometers(pump);
  TDS2405 switches;
  thermometers.Session = switches.Session = &port->Session();
  int total = 0;
  int found = thermometers.Search(total);
  if (found >= 0) found = switches.Search(total);
  if (found < 0) return FailWithStatus(found);
  const TDeviceBank* banks[] = {&thermometers, &switches};
  for (const TDeviceBank* bank : banks)
    for (int i = 0; i < bank->Count(); ++i)
      std::cout << Row(*bank->Items(i)) << DescriptionText(*bank->Items(i)) << '\n';
  return 0;
}

int Read(const std::vector<std::string>& words) {
  Args args(words, {});
  std::optional<TTempFormat> unit = UnitNamed(args.Option("unit", "C"));
  if (!unit) return Fail("--unit takes C, F or K");
  auto port = OpenPort(args);
  if (!port) return 1;
  PlainEventPump pump;
  TDS1820 thermometers(pump);
  thermometers.Session = &port->Session();
  thermometers.SetTempFormat(*unit);
  thermometers.SkipFamily = true;  // one broadcast and one wait for all of them
  int total = 0;
  int found = thermometers.Search(total);
  if (found < 0) return FailWithStatus(found);
  int failure = 0;
  port->Session().OnError = [&failure](TObject*, TSensorInfo*, int32_t code, const std::string&) {
    failure = code;
  };
  thermometers.OnUnpowered = [&port](TObject*, TSensorInfo* record) {
    std::cerr << record->SerialText << " draws parasite power, but the " << port->Session().AdapterName()
              << " adapter gives no strong pull-up: the sensor cannot convert\n";
  };
  thermometers.ConvertAll();
  if (failure < 0) return FailWithStatus(failure);
  for (int i = 0; i < thermometers.Count(); ++i) {
    double value = thermometers.ReadTemperature(i);
    const TSensorInfo& record = *thermometers.Items(i);
    std::cout << Row(record);
    int status = record.Data[kDataStatus];
    if (status < 0)
      std::cout << StatusText(status) << '\n';
    else
      std::cout << FormatTemperature(*unit, 2, value) << "  " << LimitState(thermometers, i) << '\n';
  }
  // An adapter gone in the middle of the pass: the readings after it are no readings.
  if (port->Session().CheckSession() != 1) return FailWithStatus(kErrSessionNotValid);
  return 0;
}

const CommandRegistration scan("scan", NetworkPort::Usage, Scan);
const CommandRegistration read("read", std::string("[--unit C|F|K] ") + NetworkPort::Usage, Read);

}  // namespace
}  // namespace fw::cli
