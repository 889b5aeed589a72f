#pragma once
// The sensor table's view (ObjLst1): whole-row selection, grid lines, rows 20 pixels high, the drawn
// state, option and chart cells, fixed widths for those three columns, and the scroll hint naming the
// first and last visible sensors. TMainForm attaches the sensor pop-up menu (when the bank holds a
// sensor) and loads and saves the column widths (settings section ObjLst).

#include <QTableView>
#include <array>

#include "app/SensorTableModel.h"

namespace fw {

// "first - last": the sensors of the first and the last visible row (the last sensor when the visible
// rows reach past it); empty for an empty table.
QString ScrollHintText(const SensorTableModel& model, int firstRow, int lastRow);

class SensorTable : public QTableView {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 20;
  static constexpr int kColumnWidth = 100;

  explicit SensorTable(SensorTableModel* model, QWidget* parent = nullptr);

  SensorTableModel* Model() const { return model_; }
  std::array<int, SensorTableModel::kColumns> ColumnWidths() const;
  void SetColumnWidths(const std::array<int, SensorTableModel::kColumns>& widths);
  // Table BGColor, FixColor, FontColor and FixFontColor.
  void ApplyColours(const QColor& background, const QColor& header, const QColor& text,
                    const QColor& headerText);

 private:
  void ShowScrollHint();

  SensorTableModel* model_;
};

}  // namespace fw
