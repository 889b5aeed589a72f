#include "app/SensorTableModel.h"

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

std::optional<SensorLimits> SensorTableModel::LimitsOf(const TSensorInfo& sensor) const {
  if (!limits_) return std::nullopt;  // unknown: empty cells, never made-up numbers
  return limits_(sensor);
}

void SensorTableModel::SetLimitTexts(Row& row, bool statusWhenInvalid) const {
  const auto limits = LimitsOf(*row.sensor);
  const bool valid = limits && limits->high > -kReadingOffset;
  for (Column column : {colHigh, colLow}) {
    const double value = limits ? (column == colHigh ? limits->high : limits->low) : 0;
    row.texts[column] = limits && (valid || statusWhenInvalid)
                            ? QString::fromStdString(FormatTemperature(station_.unit, 0, value))
                            : QString();
  }
}

QString SensorTableModel::ReadingText(const TSensorInfo& sensor, double reading) const {
  if (reading == kErrSensorOff - kReadingOffset) return OffText();
  if (reading == kErrSensorOn - kReadingOffset) return {};
  std::string text = FormatTemperature(station_.unit, 3, reading);
  if (reading > -kReadingOffset && sensor.Correction != 0) {
    const double correction = ConvertDifference(tfCelsius, station_.unit, sensor.Correction);
    const std::string unit = std::string("\u00B0") + UnitLetter(station_.unit);
    text += Format(" (%2.2f %s)", {correction, unit}).value_or("");
  }
  return QString::fromStdString(text);
}

void SensorTableModel::CreateObjLst(const std::vector<TSensorInfo*>& sensors) {
  beginResetModel();
  rows_.clear();
  for (TSensorInfo* sensor : sensors) {
    Row row{sensor, {}, {}};
    row.texts[colName] = QString::fromStdString(sensor->Name);
    row.texts[colSerial] = QString::fromStdString(sensor->SerialText);
    const auto limits = LimitsOf(*sensor);
    if (!sensor->Enabled)
      row.texts[colTemperature] = OffText();
    else if (limits && limits->high <= -kReadingOffset)
      row.texts[colTemperature] = QString::fromStdString(StatusText(limits->high));
    SetLimitTexts(row, false);
    rows_.push_back(std::move(row));
  }
  endResetModel();
}

void SensorTableModel::UpdateRow(int index, double lastReading, int alarmState) {
  if (index < 0 || index >= rowCount()) return;
  Row& row = rows_[static_cast<size_t>(index)];
  row.state.lastReading = lastReading;
  row.state.alarmState = alarmState;
  row.texts[colTemperature] = ReadingText(*row.sensor, lastReading);
  SetLimitTexts(row, false);
  RowChanged(index, colState, colLow);
}

void SensorTableModel::ResetShownReadings() {
  for (Row& row : rows_)
    if (row.sensor->Enabled && ReadingStatus(*row.sensor) >= 0) row.texts[colTemperature].clear();
  RepaintColumn(colTemperature);
  RepaintColumn(colState);
}

void SensorTableModel::TempLstChange(int index) {
  if (index < 0 || index >= rowCount()) return;
  Row& row = rows_[static_cast<size_t>(index)];
  row.texts[colName] = QString::fromStdString(row.sensor->Name);
  row.texts[colTemperature] = row.sensor->Enabled ? QString() : OffText();
  SetLimitTexts(row, true);
  RowChanged(index, colName, colOptions);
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

TSensorInfo* SensorTableModel::Sensor(int row) const {
  return row >= 0 && row < rowCount() ? rows_[static_cast<size_t>(row)].sensor : nullptr;
}

QString SensorTableModel::CellText(int row, Column column) const {
  return row >= 0 && row < rowCount() ? rows_[static_cast<size_t>(row)].texts.at(column) : QString();
}

std::vector<PlacedPicture> SensorTableModel::CellPictures(int index, Column column) const {
  if (!station_.drawing || index < 0 || index >= rowCount()) return {};
  const Row& row = rows_[static_cast<size_t>(index)];
  if (column == colState) return StateCellPictures(*row.sensor, row.state, station_);
  if (column == colOptions) return OptionCellPictures(*row.sensor);
  return {};
}

std::optional<ChartBar> SensorTableModel::CellChartBar(int index) const {
  if (!station_.drawing || index < 0 || index >= rowCount()) return std::nullopt;
  return ChartCellBar(*rows_[static_cast<size_t>(index)].sensor, station_.background);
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
