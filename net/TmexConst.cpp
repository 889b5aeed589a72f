#include "net/TmexConst.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Format.h"
#include "base/Text.h"

namespace fw {

TSensorInfo::TSensorInfo(std::span<const uint16_t> rom) {
  std::copy_n(rom.begin(), std::min<size_t>(rom.size(), RomWords), Rom.begin());
  SerialText = SerialTextOf(Rom);
}

void TSensorInfo::GetRom(uint16_t* dest, int last) const {
  int count = std::min(last + 1, RomWords);
  std::copy_n(Rom.begin(), std::max(count, 0), dest);
}

std::string SerialTextOf(std::span<const uint16_t> rom) {
  std::string text;
  char buf[4];
  for (int i = 7; i >= 0; --i) {
    std::snprintf(buf, sizeof buf, "%02X", i < static_cast<int>(rom.size()) ? rom[i] & 0xFF : 0);
    text += buf;
  }
  return text;
}

int Family(const TSensorInfo& record) {
  return record.Rom[0] & 0xFF;
}

std::string StatusText(double value) {
  double truncated = std::trunc(value);
  if (!(truncated > -1e9 && truncated < 1e9)) return "General error";
  int code = static_cast<int>(truncated);
  if (code <= -1000) code += 1000;
  switch (code) {
    case kErrPortNotInitialized:
      return "Port not initialized";
    case kErrNotSupported:
      return "Function not supported";
    case kErrSensorNotFound:
      return "Sensor not found";
    case kErrSessionNotValid:
      return "Session not valid";
    case kErrNoHardwareDriver:
      return "Hardware specific driver not found";
    case kErrPortNotAvailable:
      return "Port not available";
    case kErrSensorRead:
      return "Sensor read error";
    case kErrSensorWrite:
      return "Sensor write error";
    case kErrSensorBusy:
      return "Sensor is busy";
    case kErrNoNetwork:
      return "1-Wire network not present";
    case kErrNetworkShorted:
      return "1-Wire network shorted";
    case kErrSensorOff:
      return "Sensor off";
    case kErrSensorOn:
      return "Sensor on";
    default:
      return "General error";
  }
}

std::string DescriptionText(const TSensorInfo& record) {
  auto description = record.Description();
  std::string text(description.begin(), description.begin() + 254);
  std::replace(text.begin(), text.end(), '\0', ' ');
  text = Trim(Cp1251ToUtf8(text));
  if (Family(record) == kFamilyPort) return record.Id <= 2 ? "Parallel Port" : "User I/O Port";
  return text.empty() ? "Description unavailable" : text;
}

std::pair<double, double> LimitsInUnit(std::span<const int16_t> data, TTempFormat format) {
  using thermo_words::At, thermo_words::SignedByte;
  return {FromCelsius(format, SignedByte(At(data, 2))), FromCelsius(format, SignedByte(At(data, 3)))};
}

const char* UnitLetter(TTempFormat format) {
  switch (format) {
    case tfFarenheit:
      return "F";
    case tfKelvin:
      return "K";
    default:
      return "C";
  }
}

std::string FormatTemperature(TTempFormat format, int decimals, double value) {
  if (value > -kReadingOffset) return FormatFixed(value, decimals) + "\u00B0" + UnitLetter(format);
  return StatusText(value);
}

double ToCelsius(TTempFormat format, double value) {
  switch (format) {
    case tfFarenheit:
      return (value - 32.0) * 5.0 / 9.0;
    case tfKelvin:
      return value - 273.15;
    default:
      return value;
  }
}

double FromCelsius(TTempFormat format, double celsius) {
  switch (format) {
    case tfFarenheit:
      return celsius * 9.0 / 5.0 + 32.0;
    case tfKelvin:
      return celsius + 273.15;
    default:
      return celsius;
  }
}

double ConvertTemperature(TTempFormat from, TTempFormat to, double value) {
  return FromCelsius(to, ToCelsius(from, value));
}

double ConvertSigned(TTempFormat from, TTempFormat to, double value) {
  double magnitude = ConvertTemperature(from, to, std::fabs(value));
  return value < 0 ? -magnitude : value > 0 ? magnitude : 0.0;
}

double ConvertDifference(TTempFormat from, TTempFormat to, double value) {
  const double celsius = from == tfFarenheit ? value * 5.0 / 9.0 : value;
  return to == tfFarenheit ? celsius * 9.0 / 5.0 : celsius;
}

}  // namespace fw
