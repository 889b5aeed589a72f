#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>

#include "app/ImageList.h"
#include "app/ThermoUnit.h"
#include "app/ThermometerGauge.h"
#include "station/Messages.h"
#include "tests/gui/SensorFixtures.h"

namespace fw {
namespace {

struct ScaleCase {
  TTempFormat unit;
  int maximum, minimum;
  QString maxField, minField;
  int step;
};

TEST(ThermoUnit, ScaleEndsStepAndFieldsInTheDisplayUnit) {
  const ScaleCase cases[] = {
      {tfCelsius, 50, -50, "50", "-50", 10},   {tfCelsius, 20, 15, "20", "15", 1},
      {tfCelsius, 200, -60, "125", "-55", 18},  // out of the thermometers' range
      {tfCelsius, -70, 130, "125", "-55", 18}, {tfFarenheit, 50, -50, "122", "-58", 10},
      {tfKelvin, 50, -50, "323", "223", 10},
  };
  for (const ScaleCase& c : cases) {
    TThermoForm form;
    form.SetUnit(c.unit);
    form.ScaleChange(c.maximum, c.minimum);
    EXPECT_EQ(form.MaxTEdit()->text(), c.maxField) << c.maximum;
    EXPECT_EQ(form.MinTEdit()->text(), c.minField) << c.minimum;
    EXPECT_EQ(form.Gauge()->Maximum(), c.maxField.toInt());
    EXPECT_EQ(form.Gauge()->Minimum(), c.minField.toInt());
    EXPECT_EQ(form.Gauge()->Step(), c.step) << c.maximum << " " << c.minimum;
  }
}

struct BoundsCase {
  QString text;
  bool maximum;
  TTempFormat unit;
  std::optional<QString> message;
};

TEST(ThermoUnit, BoundsMessagesNameTheFieldAndTheRange) {
  const BoundsCase cases[] = {
      {"125", true, tfCelsius, std::nullopt},
      {"-55", false, tfCelsius, std::nullopt},
      {"200", true, tfCelsius, "Макс. t 200t (°C) вне пределов (-55t (°C) .. 125t (°C))"},
      {"-56", false, tfCelsius, "Мин. t -56t (°C) вне пределов (-55t (°C) .. 125t (°C))"},
      {"257", true, tfFarenheit, std::nullopt},  // 125 °C
      {"258", true, tfFarenheit, "Макс. t 258t (°F) вне пределов (-67t (°F) .. 257t (°F))"},
      {"300", true, tfFarenheit, "Макс. t 300t (°F) вне пределов (-67t (°F) .. 257t (°F))"},
      {"-70", false, tfFarenheit, "Мин. t -70t (°F) вне пределов (-67t (°F) .. 257t (°F))"},
      {"500", true, tfKelvin, "Макс. t 500t (°K) вне пределов (218t (°K) .. 398t (°K))"},
      {"100", false, tfKelvin, "Мин. t 100t (°K) вне пределов (218t (°K) .. 398t (°K))"},
      {"abc", true, tfCelsius, "Макс. t abct (°C) вне пределов (-55t (°C) .. 125t (°C))"},
  };
  for (const BoundsCase& c : cases)
    EXPECT_EQ(ScaleBoundsError(c.text, c.maximum, c.unit, {}), c.message) << c.text.toStdString();
}

TEST(ThermoUnit, BoundsMessageComesFromTheCatalogueAndSurvivesABadTranslation) {
  const auto english = [](std::string_view, std::string_view key, std::string_view fallback) {
    return key == MessageDefault(Msg::HighLimitRange).key
               ? std::string("Max %s%s out of range (%d%s .. %d%s)")
               : std::string(fallback);
  };
  EXPECT_EQ(ScaleBoundsError("200", true, tfCelsius, english),
            "Max 200t (°C) out of range (-55t (°C) .. 125t (°C))");
  const auto broken = [](std::string_view, std::string_view, std::string_view) {
    return std::string("%d %d");
  };
  EXPECT_EQ(ScaleBoundsError("200", true, tfCelsius, broken),
            "Макс. t 200t (°C) вне пределов (-55t (°C) .. 125t (°C))");
}

TEST(ThermoUnit, OkStoresAValidScaleOnly) {
  TThermoForm form;
  std::vector<QString> warnings;
  form.ShowWarning = [&](const QString& message) { warnings.push_back(message); };
  QSignalSpy stored(&form, &TThermoForm::scaleStored);

  form.ScaleChange(50, -50);
  form.MaxTEdit()->setText("200");
  form.OkBtnClick();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].startsWith("Макс. t 200"));
  EXPECT_EQ(form.MaxTEdit()->selectedText(), "200");
  EXPECT_EQ(stored.count(), 0);

  form.SetUnit(tfFarenheit);
  form.MaxTEdit()->setText("104");
  form.MinTEdit()->setText("14");
  form.OkBtnClick();
  ASSERT_EQ(stored.count(), 1);
  EXPECT_EQ(stored.at(0).at(0).toInt(), 40);  // kept in degrees Celsius
  EXPECT_EQ(stored.at(0).at(1).toInt(), -10);
  EXPECT_EQ(form.Gauge()->Maximum(), 104);
  EXPECT_EQ(warnings.size(), 1u);
}

TEST(ThermoUnit, StoredScaleIsTakenAnewFromItsSourceAndShownInANewUnit) {
  TThermoForm form;
  ThermoScale stored{-10, 40};
  form.SetScaleSource([&] { return stored; });
  SensorFacts sensor = Sensor("Hall");
  form.SetSensor(sensor);
  form.show();
  using Fields = std::pair<QString, QString>;
  const auto fields = [&] { return std::pair(form.MaxTEdit()->text(), form.MinTEdit()->text()); };
  EXPECT_EQ(fields(), Fields("40", "-10")) << "read at show";
  form.SetUnit(tfFarenheit);
  EXPECT_EQ(fields(), Fields("104", "14"));
  stored = {0, 30};
  form.TakeScale();
  EXPECT_EQ(fields(), Fields("86", "32"));
  form.MaxTEdit()->setText("90");
  form.SetUnit(tfFarenheit);
  EXPECT_EQ(form.MaxTEdit()->text(), "90") << "the same unit keeps what the operator typed";
  form.hide();
}

TEST(ThermoUnit, ShowReadingPaintsBarMarkerAndText) {
  SensorFacts sensor = Sensor("Hall", optAlarm);
  TThermoForm form;
  form.ShowReading(atNormal, 21.5);  // no sensor: nothing
  EXPECT_EQ(form.Gauge()->Caption(), "");
  form.SetSensor(sensor);

  form.ShowReading(atNormal, 21.5);
  EXPECT_EQ(form.windowTitle(), "Hall");
  EXPECT_EQ(form.Gauge()->Value(), 21.5);
  EXPECT_EQ(form.Gauge()->BarColour(), QColor(Qt::red));
  EXPECT_EQ(form.Gauge()->Marker(), ThermometerGauge::kTriangleMarker);
  EXPECT_EQ(form.Gauge()->Caption(), "21.500°C");

  form.ShowReading(atLow, -12);
  EXPECT_EQ(form.Gauge()->BarColour(), QColor(Qt::blue));
  EXPECT_EQ(form.Gauge()->Marker(), thermo::BelowLow);

  form.ShowReading(atError, -1300);
  EXPECT_EQ(form.Gauge()->BarColour(), QColor(Qt::black));
  EXPECT_EQ(form.Gauge()->Caption(), QString::fromStdString(StatusText(-1300)));

  sensor.options = 0;  // alarm option off: the marker stays a triangle
  form.SetSensor(sensor);
  form.ShowReading(atHigh, 40);
  EXPECT_EQ(form.Gauge()->Marker(), ThermometerGauge::kTriangleMarker);

  sensor.enabled = false;
  form.SetSensor(sensor);
  form.ShowReading(atOff, -1410);
  EXPECT_EQ(form.Gauge()->BarColour(), QColor(Qt::black));
  EXPECT_EQ(form.Gauge()->Caption(), "Выкл.");
  form.SetTextLookup([](std::string_view, std::string_view key, std::string_view fallback) {
    return key == MessageDefault(Msg::Off).key ? std::string("Off") : std::string(fallback);
  });
  form.ShowReading(atOff, -1410);
  EXPECT_EQ(form.Gauge()->Caption(), "Off") << "the window's language";
}

TEST(ThermoUnit, TheWindowIsWideEnoughForTheSensorsNameAsItsTitle) {
  SensorFacts sensor = Sensor("Server room by the north wall");
  TThermoForm form;
  form.SetSensor(sensor);
  form.show();
  EXPECT_EQ(form.windowTitle(), "Server room by the north wall");
  EXPECT_GE(form.width(), form.fontMetrics().horizontalAdvance(form.windowTitle()) + 50 + 60)
      << "the name beside a title bar's icon and close button";
}

TEST(ThermoUnit, ClosingByTheOperatorNamesItsSensor) {
  const SensorFacts sensor = Sensor("Hall");
  TThermoForm form;
  form.SetSensor(sensor);
  form.SetStoredScale(30, 10);
  form.show();
  EXPECT_EQ(form.MaxTEdit()->text(), "30");
  EXPECT_GE(form.width(), 160);
  QSignalSpy closed(&form, &TThermoForm::closedByOperator);
  form.hide();
  EXPECT_EQ(closed.count(), 0) << "hidden by the station, not closed";
  form.show();
  form.close();
  ASSERT_EQ(closed.count(), 1);
  EXPECT_EQ(closed.at(0).at(0).toString().toStdString(), sensor.serial);
}

}  // namespace
}  // namespace fw
