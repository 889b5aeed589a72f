#include "app/ThermometerGauge.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "app/ImageList.h"

namespace fw {
namespace {

constexpr int kTubeWidth = 12, kBulbRadius = 13, kTop = 14, kTickLength = 8, kMarkerGap = 4;

}  // namespace

ThermometerGauge::ThermometerGauge(QWidget* parent) : QWidget(parent) {
  setMinimumSize(100, 200);
}

void ThermometerGauge::SetScale(int minimum, int maximum, int step) {
  minimum_ = minimum;
  maximum_ = maximum;
  step_ = std::max(1, step);
  update();
}

void ThermometerGauge::SetValue(double value) {
  value_ = value;
  update();
}

void ThermometerGauge::SetBarColour(const QColor& colour) {
  bar_ = colour;
  update();
}

void ThermometerGauge::SetMarker(int picture) {
  marker_ = picture;
  update();
}

void ThermometerGauge::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void ThermometerGauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFontMetrics metrics = fontMetrics();
  const int captionHeight = metrics.height() + 8;
  const int labelWidth = std::max(metrics.horizontalAdvance(QString::number(maximum_)),
                                  metrics.horizontalAdvance(QString::number(minimum_)));
  const int tubeX = std::max(labelWidth + kTickLength + 10, width() / 2 - kTubeWidth / 2);
  const int bulbY = height() - captionHeight - kBulbRadius - 4;
  const int scaleTop = kTop, scaleBottom = bulbY - kBulbRadius - 8;
  const double span = std::max(1, maximum_ - minimum_);
  const auto yOf = [&](double value) {
    const double clamped =
        std::clamp(value, double(std::min(minimum_, maximum_)), double(std::max(minimum_, maximum_)));
    return scaleBottom - (clamped - minimum_) / span * (scaleBottom - scaleTop);
  };

  // Scale: a label and a long tick every step, short ticks between.
  painter.setPen(palette().color(QPalette::WindowText));
  const int smallStep = std::max(1, step_ / 5);
  for (int degree = minimum_; degree <= maximum_; ++degree) {
    const bool labelled = (degree - minimum_) % step_ == 0;
    if (!labelled && (degree - minimum_) % smallStep != 0) continue;
    const double y = yOf(degree);
    const int length = labelled ? kTickLength : kTickLength / 2;
    painter.drawLine(QPointF(tubeX - 3 - length, y), QPointF(tubeX - 3, y));
    if (labelled)
      painter.drawText(QRectF(0, y - metrics.height() / 2.0, tubeX - kTickLength - 6, metrics.height()),
                       Qt::AlignRight | Qt::AlignVCenter, QString::number(degree));
  }

  // Tube and bulb, then the bar up to the value.
  const QRectF tube(tubeX, scaleTop - kTubeWidth / 2.0, kTubeWidth, bulbY - scaleTop + kTubeWidth / 2.0);
  const QPointF bulbCentre(tubeX + kTubeWidth / 2.0, bulbY);
  const auto tubeAndBulb = [&](const QRectF& stem, double radius) {
    QPainterPath stemPath, bulbPath;
    stemPath.addRoundedRect(stem, stem.width() / 2, stem.width() / 2);
    bulbPath.addEllipse(bulbCentre, radius, radius);
    return stemPath.united(bulbPath);
  };
  painter.setPen(QPen(QColor(90, 90, 90), 1.5));
  painter.setBrush(Qt::white);
  painter.drawPath(tubeAndBulb(tube, kBulbRadius));
  const double valueY = yOf(value_);
  painter.setPen(Qt::NoPen);
  painter.setBrush(bar_);
  painter.drawPath(tubeAndBulb(QRectF(tubeX + 3, valueY, kTubeWidth - 6, bulbY - valueY), kBulbRadius - 3));

  // Marker to the right of the tube.
  const double markerX = tubeX + kTubeWidth + kMarkerGap;
  if (marker_ == kTriangleMarker) {
    painter.setBrush(palette().color(QPalette::WindowText));
    painter.drawPolygon(QPolygonF(
        {QPointF(markerX, valueY), QPointF(markerX + 10, valueY - 6), QPointF(markerX + 10, valueY + 6)}));
  } else {
    DrawPicture(painter, PictureList::Thermo, marker_, QPoint(int(markerX), int(valueY) - 8));
  }

  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(QRect(0, height() - captionHeight, width(), captionHeight), Qt::AlignCenter, caption_);
}

}  // namespace fw
