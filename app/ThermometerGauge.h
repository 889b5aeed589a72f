#pragma once
// The painted vertical thermometer of the thermometer window (TThermoForm): scale labels on the left,
// the tube with its filled bar and bulb, a marker beside the tube at the value, a caption below.

#include <QColor>
#include <QString>
#include <QWidget>

namespace fw {

class ThermometerGauge : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTriangleMarker = -1;  // otherwise a number of the thermometer picture list

  explicit ThermometerGauge(QWidget* parent = nullptr);

  // Whole degrees of the display unit; `step` between labels and between small ticks.
  void SetScale(int minimum, int maximum, int step);
  void SetValue(double value);
  void SetBarColour(const QColor& colour);
  void SetMarker(int picture);
  void SetCaption(const QString& caption);

  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  int Step() const { return step_; }
  double Value() const { return value_; }
  QColor BarColour() const { return bar_; }
  int Marker() const { return marker_; }
  QString Caption() const { return caption_; }

  QSize sizeHint() const override { return {140, 360}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int minimum_ = -50, maximum_ = 50, step_ = 10;
  double value_ = 0;
  QColor bar_ = Qt::black;
  int marker_ = kTriangleMarker;
  QString caption_;
};

}  // namespace fw
