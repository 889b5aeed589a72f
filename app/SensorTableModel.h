#pragma once
// The sensor table's model (the grid ObjLst1): one row per sensor in bank order, eight columns. Each row
// keeps its own copy of its sensor, the cell texts the way the grid did and the row state it draws from.
// TMainForm calls CreateObjLst after a session start, a unit change or the sensor manager; UpdateRow for
// a sensor whose reading changed; ResetShownReadings when the core forgets what the rows show;
// TempLstChange when the bank rewrote a sensor's limits; SensorsChanged when options or view flags
// changed; Repaint* where the series or the station state changed.

#include <QAbstractTableModel>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "app/SensorCells.h"
#include "app/TextLookup.h"

namespace fw {

// The colour of the sensor's series on the chart now; invalid while it has none.
using SeriesColours = std::function<QColor(const std::string& serial)>;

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
  void SetSeriesColours(SeriesColours colours) { seriesColours_ = std::move(colours); }
  void SetStation(const TableStation& station);
  const TableStation& Station() const { return station_; }
  void SetHeaderTexts(const QStringList& headers);

  void CreateObjLst(const std::vector<SensorFacts>& sensors);
  // Rewrites the row with the sensor and its reading and keeps the alarm state for the state cell. The
  // core calls it only when the reading differs from the one shown (ShownReading).
  void UpdateRow(int row, const SensorFacts& sensor, double lastReading, int alarmState);
  void ResetShownReadings();
  void TempLstChange(int row, const SensorFacts& sensor);
  void SensorsChanged(const std::vector<SensorFacts>& sensors);
  void RepaintCell(int row, Column column);
  void RepaintColumn(Column column);

  // The row's copy of its sensor; null past the last row.
  const SensorFacts* Sensor(int row) const;
  int RowOfSerial(const std::string& serial) const;
  int RowNamed(const std::string& name) const;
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
    SensorFacts sensor;
    SensorRowState state;
    std::array<QString, kColumns> texts;
  };

  QString OffText() const;
  // Columns 4 and 5: the limits with 0 decimals when valid, else empty or (asked for) the status text.
  void SetLimitTexts(Row& row, bool statusWhenInvalid) const;
  QString ReadingText(const SensorFacts& sensor, double reading) const;
  // The first row whose sensor matches, or -1.
  int RowWhere(const std::function<bool(const SensorFacts&)>& match) const;
  void RowChanged(int row, Column first, Column last);

  TextLookup lookup_;
  SeriesColours seriesColours_;
  TableStation station_;
  QStringList headers_;
  std::vector<Row> rows_;
};

}  // namespace fw
