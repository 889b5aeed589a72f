// scan and read: search a port's 1-Wire network, and convert and read every thermometer once.

#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <vector>

#include "base/EventPump.h"
#include "cli/Command.h"
#include "cli/NetworkPort.h"
#include "net/TmexConst.h"

namespace fw::cli {
namespace {

constexpr uint8_t kSkipRom = 0xCC, kConvertT = 0x44, kReadScratchpad = 0xBE;
constexpr uint32_t kConversionMs = 750;  // the longest conversion of both families

// Every device of the given families, in search order, as records that carry their family description.
std::vector<TSensorInfo> Search(NetworkPort& port, std::initializer_list<int> families) {
  TmexDriver& driver = port.Driver();
  std::vector<TSensorInfo> found;
  for (int family : families) {
    TMState state;
    if (driver.TMFamilySearchSetup(port.Handle(), state, static_cast<int16_t>(family)) <= 0) continue;
    while (driver.TMNext(port.Handle(), state) == 1) {
      TMRomWords words{};
      if (driver.TMRom(port.Handle(), state, words) != 1) break;
      std::array<uint16_t, 8> rom;
      std::copy(words.begin(), words.end(), rom.begin());
      TSensorInfo& record = found.emplace_back(rom);
      uint8_t familyBytes[kFamilySpecBytes];
      driver.TMGetFamilySpec(port.Handle(), state, familyBytes);
      std::copy(std::begin(familyBytes), std::end(familyBytes), record.FamilySpec.begin());
    }
  }
  return found;
}

// Starts a conversion on every thermometer at once, with the strong pull-up that parasite-powered ones
// need, and waits for it. False when the reset found no usable network.
bool ConvertAll(NetworkPort& port) {
  TmexDriver& driver = port.Driver();
  int16_t reset = driver.TMTouchReset(port.Handle());
  if (reset != 1 && reset != 2) return false;
  driver.TMTouchByte(port.Handle(), kSkipRom);
  driver.TMOneWireLevel(port.Handle(), 0, 1, 2);
  driver.TMTouchByte(port.Handle(), kConvertT);
  PlainEventPump().Wait(kConversionMs);
  driver.TMOneWireLevel(port.Handle(), 0, 0, 0);
  return true;
}

// Reads one thermometer's scratchpad into its Data; returns the status (1, -7 or -300).
int ReadScratchpad(NetworkPort& port, TSensorInfo& record) {
  TmexDriver& driver = port.Driver();
  record.Data.assign(kThermoDataSize, 0);
  TMState state;
  TMRomWords rom;
  std::copy_n(record.Rom.begin(), rom.size(), rom.begin());
  if (driver.TMRom(port.Handle(), state, rom) != 1 || driver.TMAccess(port.Handle(), state) != 1)
    return kErrSensorNotFound;
  uint8_t block[10];
  std::fill(std::begin(block), std::end(block), 0xFF);
  block[0] = kReadScratchpad;
  if (driver.TMBlockStream(port.Handle(), block, 10) != 10) return kErrSensorNotFound;
  if (TmexDriver::TMCRC(8, block + 1, 0, 0) != block[9]) return kErrSensorNotFound;
  std::copy(block + 1, block + 9, record.Data.begin());
  bool powerOn = Family(record) == kFamilyDS18B20 ? block[1] == 0x50 && block[2] == 0x05
                                                  : block[1] == 0xAA && block[2] == 0x00;
  return powerOn ? kErrSensorRead : kStatusOk;
}

std::string LimitState(const TSensorInfo& record, TTempFormat unit) {
  bool b20 = Family(record) == kFamilyDS18B20;
  int check = b20 ? DS18B20LimitCheck(record.Data) : DS1820LimitCheck(record.Data);
  auto [high, low] = LimitsInUnit(record.Data, unit);
  if (check > 0) return "above high limit " + FormatTemperature(unit, 2, high);
  if (check < 0) return "below low limit " + FormatTemperature(unit, 2, low);
  return "normal";
}

std::optional<TTempFormat> UnitNamed(const std::string& name) {
  if (name == "C" || name == "c") return tfCelsius;
  if (name == "F" || name == "f") return tfFarenheit;
  if (name == "K" || name == "k") return tfKelvin;
  return std::nullopt;
}

// The session on the port the options name; null after reporting why there is none.
std::unique_ptr<NetworkPort> OpenPort(const Args& args) {
  std::string problem = args.Error();
  if (problem.empty() && !args.Positional().empty()) problem = "unexpected '" + args.Positional()[0] + "'";
  std::unique_ptr<NetworkPort> port = problem.empty() ? NetworkPort::FromArgs(args, problem) : nullptr;
  if (port && !port->Open(problem)) port.reset();
  if (!port) Fail(problem);
  return port;
}

std::string Row(const TSensorInfo& record) {
  std::ostringstream row;
  row << record.SerialText << "  " << std::hex << std::uppercase << std::setw(2) << std::setfill('0')
      << Family(record) << "  ";
  return row.str();
}

int Scan(const std::vector<std::string>& words) {
  auto port = OpenPort(Args(words, {}));
  if (!port) return 1;
  for (const TSensorInfo& record : Search(*port, {kFamilyDS1820, kFamilyDS18B20, kFamilyDS2405}))
    std::cout << Row(record) << DescriptionText(record) << '\n';
  return 0;
}

int Read(const std::vector<std::string>& words) {
  Args args(words, {});
  std::optional<TTempFormat> unit = UnitNamed(args.Option("unit", "C"));
  if (!unit) return Fail("--unit takes C, F or K");
  auto port = OpenPort(args);
  if (!port) return 1;
  std::vector<TSensorInfo> thermometers = Search(*port, {kFamilyDS1820, kFamilyDS18B20});
  if (!ConvertAll(*port))
    return Fail(StatusText(kErrNetworkShorted) + " (" + std::to_string(kErrNetworkShorted) + ")");
  for (TSensorInfo& record : thermometers) {
    int result = ReadScratchpad(*port, record);
    std::cout << Row(record);
    if (result != kStatusOk) {
      std::cout << StatusText(result) << '\n';
      continue;
    }
    double celsius = Family(record) == kFamilyDS18B20 ? DS18B20Temperature(record.Data, 0)
                                                      : DS1820Temperature(record.Data, 0);
    std::cout << FormatTemperature(*unit, 2, ConvertTemperature(tfCelsius, *unit, celsius)) << "  "
              << LimitState(record, *unit) << '\n';
  }
  return 0;
}

const CommandRegistration scan("scan", NetworkPort::Usage, Scan);
const CommandRegistration read("read", std::string("[--unit C|F|K] ") + NetworkPort::Usage, Read);

}  // namespace
}  // namespace fw::cli
