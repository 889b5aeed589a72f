#include "net/TmexConst.h"

#include <gtest/gtest.h>

#include "base/Format.h"

namespace fw {
namespace {

std::vector<int16_t> Thermo(std::initializer_list<int16_t> head) {
  std::vector<int16_t> data(kThermoDataSize, 0);
  std::copy(head.begin(), head.end(), data.begin());
  data[kDataStatus] = 1;
  return data;
}

struct TempCase {
  int family;
  std::vector<int16_t> data;
  double celsius;
};

TEST(Temperature, FormulasOfBothFamilies) {
  const TempCase cases[] = {
      {0x10, Thermo({0x32, 0x00, 0, 0, 0, 0, 12, 16}), 25.0},
      {0x10, Thermo({0x33, 0x00, 0, 0, 0, 0, 4, 16}), 25.5},
      {0x10, Thermo({0x33, 0x00, 0, 0, 0, 0, 4, 0}), 25.5},
      {0x10, Thermo({0x32, 0x00, 0, 0, 0, 0, 3, 12}), 25.5},  // a count per degree other than the chip's 16
      {0x10, Thermo({0xFF, 0xFF}), -0.5},
      {0x10, Thermo({0xFF, 0xFF, 0, 0, 0, 0, 12, 16}), -1.0},  // the half degree floors below zero too
      {0x28, Thermo({0x91, 0x01}), 25.0625},
      {0x28, Thermo({0xF8, 0xFF}), -0.5},
      {0x28, Thermo({0x5E, 0xFF}), -10.125},
      {0x28, Thermo({0x90, 0xFC}), -55.0},
  };
  for (const auto& c : cases) {
    double t = c.family == 0x10 ? DS1820Temperature(c.data, 0) : DS18B20Temperature(c.data, 0);
    EXPECT_DOUBLE_EQ(t, c.celsius) << "family " << c.family << " bytes " << c.data[0] << "," << c.data[1];
  }
}

TEST(Temperature, CorrectionAddsAndNegativeStatusWins) {
  auto data = Thermo({0x91, 0x01});
  EXPECT_DOUBLE_EQ(DS18B20Temperature(data, 1.5), 26.5625);
  data[kDataStatus] = kErrSensorOff;
  EXPECT_DOUBLE_EQ(DS18B20Temperature(data, 1.5), -1410.0);
  EXPECT_DOUBLE_EQ(DS1820Temperature(data, 0), -1410.0);
}

TEST(Temperature, LimitChecksIncludeEqualityAndTestHighFirst) {
  // 0x10: 25.0 with TH 25 -> +1; 10.0 with TL 10 -> -1; 0 with TH = TL = 0 -> +1.
  EXPECT_EQ(DS1820LimitCheck(Thermo({50, 0, 25, 5})), 1);
  EXPECT_EQ(DS1820LimitCheck(Thermo({20, 0, 30, 10})), -1);
  EXPECT_EQ(DS1820LimitCheck(Thermo({0, 0, 0, 0})), 1);
  EXPECT_EQ(DS1820LimitCheck(Thermo({40, 0, 30, 10})), 0);
  // 0x28 compares whole degrees: 25.9375 is 25 against TH 26.
  EXPECT_EQ(DS18B20LimitCheck(Thermo({0x9F, 0x01, 26, 10})), 0);
  EXPECT_EQ(DS18B20LimitCheck(Thermo({0x90, 0x01, 25, 10})), 1);
  // Negative limits are signed bytes: -0.5 floors to -1, at TL -1.
  EXPECT_EQ(DS18B20LimitCheck(Thermo({0xF8, 0xFF, 20, 0xFF})), -1);
}

TEST(Temperature, LimitsInUnit) {
  auto [high, low] = LimitsInUnit(Thermo({0, 0, 100, 0xF6}), tfFarenheit);
  EXPECT_DOUBLE_EQ(high, 212.0);
  EXPECT_DOUBLE_EQ(low, 14.0);
}

TEST(StatusTextTest, TruncatesAndFoldsReadings) {
  EXPECT_EQ(StatusText(-1410), "Sensor off");
  EXPECT_EQ(StatusText(-410), "Sensor off");
  EXPECT_EQ(StatusText(-1000), "General error");
  EXPECT_EQ(StatusText(-7.9), "Sensor not found");
  EXPECT_EQ(StatusText(-1400), "1-Wire network shorted");
  EXPECT_EQ(StatusText(-4), "General error");
}

TEST(FormatTemperatureTest, UnitsSeparatorAndStatus) {
  SetDecimalSeparator(',');
  EXPECT_EQ(FormatTemperature(tfKelvin, 1, 300.0), "300,0\u00B0K");
  SetDecimalSeparator('.');
  EXPECT_EQ(FormatTemperature(tfCelsius, 2, -5.125), "-5.13\u00B0C");
  EXPECT_EQ(FormatTemperature(tfFarenheit, 0, 77.0), "77\u00B0F");
  EXPECT_EQ(FormatTemperature(tfCelsius, 3, -1410), "Sensor off");
}

TEST(Units, Conversions) {
  EXPECT_DOUBLE_EQ(ConvertTemperature(tfCelsius, tfFarenheit, 100), 212);
  EXPECT_DOUBLE_EQ(ConvertTemperature(tfFarenheit, tfKelvin, 32), 273.15);
  EXPECT_DOUBLE_EQ(ConvertSigned(tfCelsius, tfFarenheit, -1.0), -33.8);
  EXPECT_DOUBLE_EQ(ConvertSigned(tfCelsius, tfFarenheit, 0.0), 0.0);
}

// A correction is a difference: an offset such as +32 or +273.15 would turn 0.5 °C into 32.9 °F.
TEST(Units, DifferencesScaleWithoutOffset) {
  struct Case {
    TTempFormat from, to;
    double value, expected;
  };
  const Case cases[] = {
      {tfCelsius, tfCelsius, 1.5, 1.5},     {tfCelsius, tfCelsius, -0.25, -0.25},
      {tfCelsius, tfCelsius, 0.0, 0.0},     {tfCelsius, tfFarenheit, 0.5, 0.9},
      {tfCelsius, tfFarenheit, -1.5, -2.7}, {tfCelsius, tfFarenheit, 0.0, 0.0},
      {tfCelsius, tfKelvin, 0.5, 0.5},      {tfCelsius, tfKelvin, -2.0, -2.0},
      {tfCelsius, tfKelvin, 0.0, 0.0},      {tfFarenheit, tfCelsius, 0.9, 0.5},
      {tfFarenheit, tfCelsius, -2.7, -1.5}, {tfFarenheit, tfKelvin, 1.8, 1.0},
      {tfKelvin, tfCelsius, -0.75, -0.75},  {tfKelvin, tfFarenheit, 1.0, 1.8},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(ConvertDifference(c.from, c.to, c.value), c.expected, 1e-12)
        << c.from << " -> " << c.to << ": " << c.value;
}

TEST(SensorRecord, SerialTextGetRomAndDescription) {
  const uint16_t rom[] = {0x28, 0x6A, 0x01, 0x00, 0x00, 0x00, 0x00, 0xC5};
  TSensorInfo info(rom);
  EXPECT_EQ(info.SerialText, "C500000000016A28");
  EXPECT_EQ(Family(info), 0x28);
  EXPECT_TRUE(info.Enabled);
  uint16_t dest[8] = {};
  info.GetRom(dest, 7);
  EXPECT_EQ(dest[7], 0xC5);
  EXPECT_EQ(DescriptionText(info), "Description unavailable");

  const uint16_t portRom[] = {0xFF};
  TSensorInfo port(portRom);
  port.Id = 3;
  EXPECT_EQ(DescriptionText(port), "User I/O Port");
  port.Id = 2;
  EXPECT_EQ(DescriptionText(port), "Parallel Port");
}

}  // namespace
}  // namespace fw
