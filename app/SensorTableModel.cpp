#include "app/SensorTableModel.h"

#include <algorithm>

#include "base/Format.h"
#include "station/MainFormTexts.h"

namespace fw {

static_assert(kObjLstHeaderTexts.size() == SensorTableModel::kColumns);

SensorTableModel::SensorTableModel(QObject* parent) : QAbstractTableModel(parent) {
  for (const TextDefault& header : kObjLstHeaderTexts)
    headers_ << QString::fromUtf8(header.text.data(), static_cast<qsizetype>(header.text.size()));
}

void SensorTableModel::SetStation(const TableStation& station) {
  if (station == station_) return;  // the window may tell it every row; only a change repaints
  station_ = station;
  RepaintColumn(colState);
  RepaintColumn(colChart);
}

void SensorTableModel::SetHeaderTexts(const QStringList& headers) {
  if (headers.size() != kColumns) return;
  headers_ = headers;
  emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

QString SensorTableModel::OffText() const {
  return MessageText(lookup_, Msg::Off);
}

void SensorTableModel::SetLimitTexts(Row& row, bool statusWhenInvalid) const {
  const bool valid = row.sensor.high > -kReadingOffset;
  for (Column column : {colHigh, colLow}) {
    const double value = column == colHigh ? row.sensor.high : row.sensor.low;
    row.texts[column] = valid || statusWhenInvalid
                            ? QString::fromStdString(FormatTemperature(station_.unit, 0, value))
                            : QString();
  }
}

QString SensorTableModel::ReadingText(const SensorFacts& sensor, double reading) const {
  if (reading == kErrSensorOff - kReadingOffset) return OffText();
  if (reading == kErrSensorOn - kReadingOffset) return {};
  std::string text = FormatTemperature(station_.unit, 3, reading);
  if (reading > -kReadingOffset && sensor.correction != 0) {
    const double correction = ConvertDifference(tfCelsius, station_.unit, sensor.correction);
    const std::string unit = std::string("\u00B0") + UnitLetter(station_.unit);
    text += Format(" (%2.2f %s)", {correction, unit}).value_or("");
  }
  return QString::fromStdString(text);
}

void SensorTableModel::CreateObjLst(const std::vector<SensorFacts>& sensors) {
  beginResetModel();
  rows_.clear();
  for (const SensorFacts& sensor : sensors) {
    Row row{sensor, {}, {}};
    row.texts[colName] = QString::fromStdString(sensor.name);
    row.texts[colSerial] = QString::fromStdString(sensor.serial);
    if (!sensor.enabled)
      row.texts[colTemperature] = OffText();
    else if (sensor.high <= -kReadingOffset)
      row.texts[colTemperature] = QString::fromStdString(StatusText(sensor.high));
    SetLimitTexts(row, false);
    rows_.push_back(std::move(row));
  }
  endResetModel();
}

void SensorTableModel::UpdateRow(int index, const SensorFacts& sensor, double lastReading, int alarmState) {
  if (index < 0 || index >= rowCount()) return;
  Row& row = rows_[static_cast<size_t>(index)];
  row.sensor = sensor;
  row.state.lastReading = lastReading;
  row.state.alarmState = alarmState;
  row.texts[colTemperature] = ReadingText(row.sensor, lastReading);
  SetLimitTexts(row, false);
  RowChanged(index, colState, colLow);
}

void SensorTableModel::ResetShownReadings() {
  for (Row& row : rows_)
    if (row.sensor.enabled && row.sensor.status >= 0) row.texts[colTemperature].clear();
  RepaintColumn(colTemperature);
  RepaintColumn(colState);
}

void SensorTableModel::TempLstChange(int index, const SensorFacts& sensor) {
  if (index < 0 || index >= rowCount()) return;
  Row& row = rows_[static_cast<size_t>(index)];
  row.sensor = sensor;
  row.texts[colName] = QString::fromStdString(sensor.name);
  row.texts[colTemperature] = sensor.enabled ? QString() : OffText();
  SetLimitTexts(row, true);
  RowChanged(index, colName, colOptions);
}

void SensorTableModel::SensorsChanged(const std::vector<SensorFacts>& sensors) {
  for (size_t i = 0; i < rows_.size() && i < sensors.size(); ++i)
    rows_[i].sensor = sensors[i];
  RepaintColumn(colOptions);
}

void SensorTableModel::RowChanged(int row, Column first, Column last) {
  emit dataChanged(index(row, first), index(row, last));
}

void SensorTableModel::RepaintCell(int row, Column column) {
  if (row >= 0 && row < rowCount()) RowChanged(row, column, column);
}

void SensorTableModel::RepaintColumn(Column column) {
  if (!rows_.empty()) emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

const SensorFacts* SensorTableModel::Sensor(int row) const {
  return row >= 0 && row < rowCount() ? &rows_[static_cast<size_t>(row)].sensor : nullptr;
}

int SensorTableModel::RowWhere(const std::function<bool(const SensorFacts&)>& match) const {
  const auto found =
      std::find_if(rows_.begin(), rows_.end(), [&](const Row& row) { return match(row.sensor); });
  return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

int SensorTableModel::RowOfSerial(const std::string& serial) const {
  return RowWhere([&](const SensorFacts& sensor) { return sensor.serial == serial; });
}

int SensorTableModel::RowNamed(const std::string& name) const {
  return RowWhere([&](const SensorFacts& sensor) { return sensor.name == name; });
}

QString SensorTableModel::CellText(int row, Column column) const {
  return row >= 0 && row < rowCount() ? rows_[static_cast<size_t>(row)].texts.at(column) : QString();
}

std::vector<PlacedPicture> SensorTableModel::CellPictures(int index, Column column) const {
  if (!station_.drawing || index < 0 || index >= rowCount()) return {};
  const Row& row = rows_[static_cast<size_t>(index)];
  if (column == colState) return StateCellPictures(row.sensor, row.state, station_);
  if (column == colOptions) return OptionCellPictures(row.sensor);
  return {};
}

std::optional<ChartBar> SensorTableModel::CellChartBar(int index) const {
  if (!station_.drawing || index < 0 || index >= rowCount()) return std::nullopt;
  const QColor colour =
      seriesColours_ ? seriesColours_(rows_[static_cast<size_t>(index)].sensor.serial) : QColor();
  return ChartCellBar(colour, station_.background);
}

int SensorTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SensorTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant SensorTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) return CellText(index.row(), static_cast<Column>(index.column()));
  return {};
}

QVariant SensorTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
    return headers_[section];
  return {};
}

}  // namespace fw
