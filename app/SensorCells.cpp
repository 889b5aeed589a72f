#include "app/SensorCells.h"

#include "ui/Colors.h"

namespace fw {
namespace {

constexpr int kStatusX = 4, kSignX = 22, kAlarmX = 40, kOptionStep = 18;

// Action codes 0, -1 and -2 all mean none.
bool HasAction(int code) {
  return code != 0 && code != -1 && code != -2;
}

bool IsPortAction(int code) {
  return code / 1000 > 0;
}

}  // namespace

std::vector<PlacedPicture> StateCellPictures(const SensorFacts& sensor, const SensorRowState& row,
                                             const TableStation& station) {
  // The alarm option silences only the limit alarms: an error or a switched-off sensor still shows.
  int state = row.alarmState;
  if (!(sensor.options & optAlarm) && (state == atHigh || state == atLow)) state = atNormal;
  if (state == atOff) return {};

  std::vector<PlacedPicture> pictures;
  const int status = sensor.status;
  if (station.sessionOpen) {
    const bool error =
        (state == atError && status != kErrSensorRead) || (station.running && status == kErrSensorRead);
    pictures.push_back({PictureList::Shared, error ? img::StatusError : img::StatusNormal, kStatusX});
  }
  if (station.running && state != atError) {
    // A reading without a value has no sign.
    if (row.lastReading > -kReadingOffset) {
      const double celsius = ToCelsius(station.unit, row.lastReading);
      const int sign = celsius > 0 ? thermo::AboveZero : celsius < 0 ? thermo::BelowZero : thermo::Zero;
      pictures.push_back({PictureList::Thermo, sign, kSignX});
    }
    if (state == atHigh) pictures.push_back({PictureList::Thermo, thermo::AboveHigh, kAlarmX});
    if (state == atLow) pictures.push_back({PictureList::Thermo, thermo::BelowLow, kAlarmX});
  }
  return pictures;
}

std::vector<PlacedPicture> OptionCellPictures(const SensorFacts& sensor) {
  std::vector<int> numbers;
  const int options = sensor.options;
  if (options & optAlarm) numbers.push_back(img::OptionAlarm);
  if (options & optLog) numbers.push_back(img::OptionLog);
  if (options & optSound) numbers.push_back(img::OptionSound);
  if (const int high = sensor.highAction; HasAction(high))
    numbers.push_back(IsPortAction(high) ? img::HighActionPort : img::HighActionSwitch);
  if (const int low = sensor.lowAction; HasAction(low))
    numbers.push_back(IsPortAction(low) ? img::LowActionPort : img::LowActionSwitch);

  std::vector<PlacedPicture> pictures;
  for (size_t i = 0; i < numbers.size(); ++i)
    pictures.push_back({PictureList::Shared, numbers[i], static_cast<int>(i) * kOptionStep});
  return pictures;
}

std::optional<ChartBar> ChartCellBar(const QColor& seriesColour, const QColor& tableBackground) {
  if (!seriesColour.isValid()) return std::nullopt;
  return ChartBar{ColorFromRef(~RefFromColor(tableBackground) & 0xFFFFFF), seriesColour};
}

}  // namespace fw
