#pragma once
// What the sensor table's drawn cells show, decided apart from the painting: the state cell (column 0),
// the option cell (column 6) and the chart colour cell (column 7).

#include <QColor>
#include <optional>
#include <vector>

#include "app/ImageList.h"
#include "devices/SensorFacts.h"

namespace fw {

// What a row keeps of its sensor's last reading besides its copy of the sensor.
struct SensorRowState {
  double lastReading = 0;  // in the display unit, or the status code - 1000
  int alarmState = atNormal;
};

// The station as the drawn cells need it.
struct TableStation {
  bool drawing = false;  // off in msNoNetwork, with an empty bank and while the window is destroyed
  bool sessionOpen = false;
  bool running = false;
  TTempFormat unit = tfCelsius;
  QColor background = Qt::white;  // Table BGColor
  bool operator==(const TableStation&) const = default;
};

// A picture placed in a cell, `x` pixels from its left edge (one pixel below its top edge).
struct PlacedPicture {
  PictureList list;
  int number;
  int x;
  bool operator==(const PlacedPicture&) const = default;
};

struct ChartBar {
  QColor frame;  // the inverse of the table's background
  QColor fill;   // the series colour
  bool operator==(const ChartBar&) const = default;
};

std::vector<PlacedPicture> StateCellPictures(const SensorFacts& sensor, const SensorRowState& row,
                                             const TableStation& station);
std::vector<PlacedPicture> OptionCellPictures(const SensorFacts& sensor);
// The bar of a sensor whose series is on the chart now in `seriesColour`; none for an invalid colour.
std::optional<ChartBar> ChartCellBar(const QColor& seriesColour, const QColor& tableBackground);

}  // namespace fw
