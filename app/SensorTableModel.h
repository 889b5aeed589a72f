#pragma once
// The sensor table's model (the grid ObjLst1): one row per sensor in bank order, eight columns. It keeps
// the cell texts the way the grid did and the row states it draws from. TMainForm calls CreateObjLst
// after a session start, a unit change or the sensor manager; UpdateRow for every sensor in every cycle;
// ResetShownReadings when the core forgets what the rows show; TempLstChange when the bank rewrote
// a sensor's limits; Repaint* where the options, the series or the station state changed.

#include <QAbstractTableModel>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "app/SensorCells.h"
#include "app/TextLookup.h"

namespace fw {

// A sensor's alarm limits in the display unit; a value of -1000 or less is a status code - 1000.
struct SensorLimits {
  double high;
  double low;
};
using LimitsSource = std::function<SensorLimits(const TSensorInfo& sensor)>;

class SensorTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column {
    colState,
    colName,
    colSerial,
    colTemperature,
    colHigh,
    colLow,
    colOptions,
    colChart,
    kColumns
  };

  explicit SensorTableModel(QObject* parent = nullptr);

  void SetTextLookup(TextLookup lookup) { lookup_ = std::move(lookup); }
  // The sensor bank's GetLimits.
  void SetLimitsSource(LimitsSource limits) { limits_ = std::move(limits); }
  void SetStation(const TableStation& station);
  const TableStation& Station() const { return station_; }
  void SetHeaderTexts(const QStringList& headers);

  void CreateObjLst(const std::vector<TSensorInfo*>& sensors);
  // Rewrites the row with the reading and keeps the alarm state for the state cell. The core calls it
  // only when the reading differs from the one shown (ShownReading).
  void UpdateRow(int row, double lastReading, int alarmState);
  void ResetShownReadings();
  void TempLstChange(int row);
  void RepaintCell(int row, Column column);
  void RepaintColumn(Column column);

  TSensorInfo* Sensor(int row) const;
  const SensorRowState& RowState(int row) const { return rows_.at(static_cast<size_t>(row)).state; }
  QString CellText(int row, Column column) const;
  // Pictures of a drawn cell (state or options); none for other columns or while nothing is drawn.
  std::vector<PlacedPicture> CellPictures(int row, Column column) const;
  std::optional<ChartBar> CellChartBar(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Row {
    TSensorInfo* sensor;
    SensorRowState state;
    std::array<QString, kColumns> texts;
  };

  QString OffText() const;
  std::optional<SensorLimits> LimitsOf(const TSensorInfo& sensor) const;
  // Columns 4 and 5: the limits with 0 decimals when valid, else empty or (asked for) the status text.
  void SetLimitTexts(Row& row, bool statusWhenInvalid) const;
  QString ReadingText(const TSensorInfo& sensor, double reading) const;
  void RowChanged(int row, Column first, Column last);

  TextLookup lookup_;
  LimitsSource limits_;
  TableStation station_;
  QStringList headers_;
  std::vector<Row> rows_;
};

}  // namespace fw
