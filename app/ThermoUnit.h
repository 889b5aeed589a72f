#pragma once
// TThermoForm: the thermometer window that follows the one sensor whose thermometer flag is set.
// TMainForm gives it the sensor (SetSensor) and every reading (ShowReading), the display unit and where
// the stored scale comes from (settings Thermo Max and Min, whole degrees Celsius), writes the scale to the
// settings on scaleStored, and hides it with the main window, at Stop and at Exit. Closing it clears
// the sensor's thermometer flag.

#include <QWidget>
#include <functional>
#include <optional>

#include "app/TextLookup.h"
#include "devices/SensorFacts.h"
#include "station/WindowSettings.h"

class QLineEdit;
class QPushButton;

namespace fw {

class ThermometerGauge;

// What a scale can span: the thermometers' range in degrees Celsius.
inline constexpr int kThermoLowest = -55;
inline constexpr int kThermoHighest = 125;

// The warning (Mes54 for the maximum, Mes55 for the minimum) for a scale field whose value in degrees
// Celsius lies outside the thermometers' range or is no number; nothing when the value fits.
std::optional<QString> ScaleBoundsError(const QString& fieldText, bool maximum, TTempFormat unit,
                                        const TextLookup& lookup);

class TThermoForm : public QWidget {
  Q_OBJECT
 public:
  explicit TThermoForm(QWidget* parent = nullptr);

  void SetTextLookup(TextLookup lookup) { lookup_ = std::move(lookup); }
  // A new unit shows the stored scale again in that unit.
  void SetUnit(TTempFormat unit);
  // The sensor it shows, a copy taken with every reading.
  void SetSensor(const SensorFacts& sensor) { sensor_ = sensor; }
  const std::optional<SensorFacts>& Sensor() const { return sensor_; }
  void SetStoredScale(int maximum, int minimum);
  // Where the stored scale is read from: at every show and whenever the settings may have changed.
  void SetScaleSource(std::function<ThermoScale()> source) { scaleSource_ = std::move(source); }
  // Reads the stored scale from its source (if any) and applies it.
  void TakeScale();

  void ScaleChange(int maximum, int minimum);
  void ShowReading(int state, double value);
  bool MaxTEditCorrect();
  bool MinTEditCorrect();
  void OkBtnClick();

  ThermometerGauge* Gauge() const { return gauge_; }
  QLineEdit* MaxTEdit() const { return maxEdit_; }
  QLineEdit* MinTEdit() const { return minEdit_; }

  // How a bounds warning reaches the operator; a message box unless replaced.
  std::function<void(const QString& message)> ShowWarning;

 signals:
  // The operator set a new scale: the settings' Thermo Max and Min, in degrees Celsius.
  void scaleStored(int maximum, int minimum);
  // The operator closed the window: its sensor no longer shows there.
  void closedByOperator(const QString& serial);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool EditCorrect(QLineEdit* edit, bool maximum);
  int FieldCelsius(QLineEdit* edit) const;

  TextLookup lookup_;
  TTempFormat unit_ = tfCelsius;
  std::optional<SensorFacts> sensor_;
  int storedMax_ = 50, storedMin_ = -50;
  std::function<ThermoScale()> scaleSource_;
  ThermometerGauge* gauge_;
  QLineEdit* maxEdit_;
  QLineEdit* minEdit_;
  QPushButton* okButton_;
};

}  // namespace fw
