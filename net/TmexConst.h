#pragma once
// The device record every layer shares, status codes with their texts, temperature formulas and units.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "net/Events.h"

namespace fw {

enum TTempFormat : int { tfCelsius = 0, tfFarenheit = 1, tfKelvin = 2 };
enum TAlarmType : int { atNormal = 0, atError = 1, atHigh = 2, atLow = 3, atOff = 4 };
enum TDriver : int { drvDS9097E = 0, drvDS1410E = 1, drvDS9097U = 2, drvDS1490 = 3 };

// Family codes: the low byte of ROM word 0. 0xFF marks a parallel-port output record.
inline constexpr int kFamilyDS2405 = 0x05;
inline constexpr int kFamilyDS1820 = 0x10;
inline constexpr int kFamilyDS18B20 = 0x28;
inline constexpr int kFamilyPort = 0xFF;

// Status codes. A reading passed as a double is a temperature when above -1000, else code - 1000.
inline constexpr int kStatusOk = 1;
inline constexpr int kErrPortNotInitialized = -1;
inline constexpr int kErrGeneral = -2;
inline constexpr int kErrNotSupported = -3;
inline constexpr int kErrLimitWrite = -4;
inline constexpr int kErrSensorNotFound = -7;
inline constexpr int kErrSessionNotValid = -200;
inline constexpr int kErrNoHardwareDriver = -201;
inline constexpr int kErrPortNotAvailable = -250;
inline constexpr int kErrSensorRead = -300;
inline constexpr int kErrSensorWrite = -301;
inline constexpr int kErrSensorBusy = -302;
inline constexpr int kErrNoNetwork = -310;
inline constexpr int kErrNetworkShorted = -400;
inline constexpr int kErrSensorOff = -410;
inline constexpr int kErrSensorOn = -420;
inline constexpr double kReadingOffset = 1000.0;  // reading = status code - 1000

// Thermometer Data words beyond the scratchpad bytes 0..7.
inline constexpr int kThermoDataSize = 13;
inline constexpr int kDataChanged = 9;
inline constexpr int kDataLimit = 10;
inline constexpr int kDataStatus = 12;
// Switch Data words.
inline constexpr int kSwitchDataSize = 4;
inline constexpr int kSwitchStatus = 0;
inline constexpr int kSwitchState = 1;
inline constexpr int kSwitchLevel = 2;

// Params slots by device kind.
namespace prm {
// thermometer
inline constexpr int SeriesIndex = 1;
inline constexpr int Options = 3;
inline constexpr int SeriesColor = 4;
inline constexpr int MaxDevice = 5;
inline constexpr int MinDevice = 6;
inline constexpr int ViewFlags = 7;
inline constexpr int MaxAction = 9;
inline constexpr int MinAction = 10;
// switch
inline constexpr int MaxOwner = 0;
inline constexpr int MinOwner = 1;
inline constexpr int ManualState = 2;
// port
inline constexpr int Address = 0;
inline constexpr int Width = 1;
inline constexpr int Inverted = 2;
}  // namespace prm

// Options bits (thermometer slot 3) and view flags (slot 7).
inline constexpr int optAlarm = 1;
inline constexpr int optLog = 2;
inline constexpr int optSound = 4;
inline constexpr int vfStatusBar = 1;
inline constexpr int vfThermo = 2;

// Chart series slot values.
inline constexpr int kSeriesNone = -2;     // not on the chart
inline constexpr int kSeriesPending = -1;  // on the chart, no series yet

class TSensorInfo {
 public:
  static constexpr int RomWords = 9;
  static constexpr int ParamCount = 11;
  static constexpr int FamilySpecSize = 287;
  static constexpr int FeatureBytes = 32;  // FamilySpec = feature words, then Description
  static constexpr int DescriptionSize = 255;

  explicit TSensorInfo(std::span<const uint16_t> rom = {});

  std::string Name;
  int32_t Id = 0;
  std::array<uint16_t, RomWords> Rom{};
  std::string SerialText;
  double Correction = 0.0;
  bool Enabled = true;
  std::array<uint8_t, FamilySpecSize> FamilySpec{};
  std::vector<int16_t> Data;
  std::vector<int16_t> PrevData;
  std::array<int32_t, ParamCount> Params{};
  // Run-time links of a thermometer's alarm outputs (Params slots 5 and 6 hold no meaning on disk).
  TSensorInfo* MaxDevice = nullptr;
  TSensorInfo* MinDevice = nullptr;

  // Copies ROM words 0..last into dest (all nine when last >= 8); dest must hold last + 1 words.
  void GetRom(uint16_t* dest, int last) const;
  std::span<const uint8_t> Description() const { return {FamilySpec.data() + FeatureBytes, DescriptionSize}; }
};

// The 16 upper-case hex digits of ROM words 7..0.
std::string SerialTextOf(std::span<const uint16_t> rom);
int Family(const TSensorInfo& record);
std::string StatusText(double value);
std::string DescriptionText(const TSensorInfo& record);

// The formulas over a thermometer's Data words live here, inline: opening a large log runs them for every
// record.
namespace thermo_words {
inline int SignedByte(int16_t word) {
  return static_cast<int8_t>(static_cast<uint8_t>(word));
}
inline int16_t At(std::span<const int16_t> data, size_t i) {
  return i < data.size() ? data[i] : 0;
}
// The 0x10 family's reading before correction: 9-bit value, extended by the count registers when kept.
inline double DS1820Raw(std::span<const int16_t> data) {
  int r = static_cast<uint8_t>(At(data, 0));
  if (At(data, 1) & 1) r -= 256;
  const int countPerC = At(data, 7);
  if (countPerC == 0) return r / 2.0;
  const int tempRead = r >> 1;  // floor(r / 2)
  const int remain = countPerC - At(data, 6);
  // The chip always counts 16 per degree: a multiplication then gives the quotient exactly, without a
  // division on every record of a log.
  const double fraction = countPerC == 16 ? remain * 0.0625 : static_cast<double>(remain) / countPerC;
  return tempRead - 0.25 + fraction;
}
inline int DS18B20Register(std::span<const int16_t> data) {
  return static_cast<int16_t>(static_cast<uint16_t>((At(data, 1) & 0xFF) << 8 | (At(data, 0) & 0xFF)));
}
inline int Compare(double t, std::span<const int16_t> data) {
  if (t >= SignedByte(At(data, 2))) return 1;
  if (t <= SignedByte(At(data, 3))) return -1;
  return 0;
}
inline double WithStatus(std::span<const int16_t> data, double celsius) {
  const int status = At(data, kDataStatus);
  return status < 0 ? status - kReadingOffset : celsius;
}
}  // namespace thermo_words

inline double DS1820Temperature(std::span<const int16_t> data, double correction) {
  return thermo_words::WithStatus(data, thermo_words::DS1820Raw(data) + correction);
}
inline double DS18B20Temperature(std::span<const int16_t> data, double correction) {
  return thermo_words::WithStatus(data, thermo_words::DS18B20Register(data) / 16.0 + correction);
}
// Degrees Celsius with the correction, or an error value (-1000 or less), by the thermometer's family.
inline double ReadingTemperature(int family, std::span<const int16_t> data, double correction) {
  return family == kFamilyDS1820 ? DS1820Temperature(data, correction) : DS18B20Temperature(data, correction);
}
inline int DS1820LimitCheck(std::span<const int16_t> data) {
  return thermo_words::Compare(thermo_words::DS1820Raw(data), data);
}
inline int DS18B20LimitCheck(std::span<const int16_t> data) {
  return thermo_words::Compare(thermo_words::DS18B20Register(data) >> 4, data);  // whole degrees, floored
}

// (high, low): TH and TL of a thermometer's data in the given unit.
std::pair<double, double> LimitsInUnit(std::span<const int16_t> data, TTempFormat format);

std::string FormatTemperature(TTempFormat format, int decimals, double value);
double ToCelsius(TTempFormat format, double value);
double FromCelsius(TTempFormat format, double celsius);
double ConvertTemperature(TTempFormat from, TTempFormat to, double value);
double ConvertSigned(TTempFormat from, TTempFormat to, double value);
// A difference of degrees (a sensor's correction): only the size of a degree changes, no offset applies.
double ConvertDifference(TTempFormat from, TTempFormat to, double value);
const char* UnitLetter(TTempFormat format);

// Bank events.
using TSensorEvent = std::function<void(TObject* Sender, TSensorInfo* Item)>;
using TTempEvent = std::function<void(TObject* Sender, TSensorInfo* Item, double Temperature)>;
using TErrorEvent =
    std::function<void(TObject* Sender, TSensorInfo* Item, int32_t Err, const std::string& ErrStr)>;
using TAlarmEvent = std::function<void(TObject* Sender, TSensorInfo* Item, TAlarmType Alarm)>;
using TEndSearchEvent = std::function<void(TObject* Sender, int Total, int Added)>;
using TSearchNextEvent = std::function<void(TObject* Sender, bool& Cancelled)>;
// A device of the bank's kind was found; Found counts them since the search began.
using TSearchFoundEvent = std::function<void(TObject* Sender, int Found)>;
using TProgressEvent = std::function<void(TObject* Sender, int Percent)>;

}  // namespace fw
