#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSignalSpy>

#include "app/SensorTable.h"
#include "tests/gui/SensorFixtures.h"
#include "ui/Colors.h"

namespace fw {
namespace {

using Col = SensorTableModel::Column;

PlacedPicture Shared(int number, int x) {
  return {PictureList::Shared, number, x};
}
PlacedPicture Thermo(int number, int x) {
  return {PictureList::Thermo, number, x};
}

class SensorTableModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    error.status = kErrSensorRead;
    model.SetStation({.drawing = true, .sessionOpen = true, .running = true, .unit = tfCelsius});
    model.CreateObjLst({normal, alarm, error, off});
  }
  // The row's reading with the sensor as it is now.
  void UpdateRow(int row, double reading, int state) {
    model.UpdateRow(row, std::vector{normal, alarm, error, off}.at(static_cast<size_t>(row)), reading, state);
  }

  SensorFacts normal = Sensor("Hall"), alarm = Sensor("Boiler"), error = Sensor("Cellar"),
              off = Sensor("Garage", optAlarm, false);
  SensorTableModel model;
};

TEST_F(SensorTableModelTest, RebuildShowsNamesSerialsLimitsAndSwitchedOffSensors) {
  ASSERT_EQ(model.rowCount(), 4);
  ASSERT_EQ(model.columnCount(), 8);
  EXPECT_EQ(model.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Температура");
  EXPECT_EQ(model.CellText(0, Col::colName), "Hall");
  EXPECT_EQ(model.CellText(0, Col::colSerial), QString::fromStdString(normal.serial));
  EXPECT_EQ(model.CellText(0, Col::colTemperature), "");
  EXPECT_EQ(model.CellText(0, Col::colHigh), "30°C");
  EXPECT_EQ(model.CellText(0, Col::colLow), "10°C");
  EXPECT_EQ(model.CellText(3, Col::colTemperature), "Выкл.");

  SensorFacts broken = Sensor("Broken");
  broken.high = broken.low = -1300;
  model.CreateObjLst({broken});
  EXPECT_EQ(model.CellText(0, Col::colTemperature), QString::fromStdString(StatusText(-1300)));
  EXPECT_EQ(model.CellText(0, Col::colHigh), "");
}

struct RowCase {
  const char* what;
  int row;
  double reading;
  int state;
  QString text;
  std::vector<PlacedPicture> state_pictures;
};

TEST_F(SensorTableModelTest, RowShowsNormalAlarmErrorAndSwitchedOffReadings) {
  const RowCase cases[] = {
      {"normal",
       0,
       21.5,
       atNormal,
       "21.500°C",
       {Shared(img::StatusNormal, 4), Thermo(thermo::AboveZero, 22)}},
      {"high alarm",
       1,
       35,
       atHigh,
       "35.000°C",
       {Shared(img::StatusNormal, 4), Thermo(thermo::AboveZero, 22), Thermo(thermo::AboveHigh, 40)}},
      {"read error",
       2,
       -1300,
       atError,
       QString::fromStdString(StatusText(-1300)),
       {Shared(img::StatusError, 4)}},
      {"switched off", 3, -1410, atOff, "Выкл.", {}},
  };
  for (const RowCase& c : cases) {
    UpdateRow(c.row, c.reading, c.state);
    EXPECT_EQ(model.CellText(c.row, Col::colTemperature), c.text) << c.what;
    EXPECT_EQ(model.CellPictures(c.row, Col::colState), c.state_pictures) << c.what;
    EXPECT_EQ(model.RowState(c.row).lastReading, c.reading) << c.what;
  }
}

TEST_F(SensorTableModelTest, StateCellFollowsTheSessionAndTheAlarmOption) {
  UpdateRow(0, -3, atLow);
  EXPECT_EQ(model.CellPictures(0, Col::colState),
            (std::vector{Shared(img::StatusNormal, 4), Thermo(thermo::BelowZero, 22),
                         Thermo(thermo::BelowLow, 40)}));
  normal.options = 0;  // alarm option off: no alarm picture
  model.SensorsChanged({normal, alarm, error, off});
  EXPECT_EQ(model.CellPictures(0, Col::colState),
            (std::vector{Shared(img::StatusNormal, 4), Thermo(thermo::BelowZero, 22)}));
  // An error still shows as an error with the alarm option off.
  error.options = 0;
  UpdateRow(2, -1300, atError);
  EXPECT_EQ(model.CellPictures(2, Col::colState), std::vector{Shared(img::StatusError, 4)});

  UpdateRow(0, 0, atNormal);
  model.SetStation({.drawing = true, .sessionOpen = true, .running = false});
  EXPECT_EQ(model.CellPictures(0, Col::colState), std::vector{Shared(img::StatusNormal, 4)});
  model.SetStation({.drawing = true, .sessionOpen = false, .running = false});
  EXPECT_TRUE(model.CellPictures(0, Col::colState).empty());
  model.SetStation({.drawing = true, .sessionOpen = true, .running = true});
  EXPECT_EQ(model.CellPictures(0, Col::colState),
            (std::vector{Shared(img::StatusNormal, 4), Thermo(thermo::Zero, 22)}));
  model.SetStation({.drawing = false, .sessionOpen = true, .running = true});
  EXPECT_TRUE(model.CellPictures(0, Col::colState).empty());
}

TEST_F(SensorTableModelTest, OnlyAChangedStationRepaintsTheDrawnColumns) {
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  model.SetStation(model.Station());
  EXPECT_EQ(changed.count(), 0);
  TableStation stopped = model.Station();
  stopped.running = false;
  model.SetStation(stopped);
  EXPECT_EQ(changed.count(), 2);  // the state and the chart column
}

TEST_F(SensorTableModelTest, CorrectionIsShownBesideTheReadingInTheDisplayUnit) {
  normal.correction = -0.5;
  UpdateRow(0, 21.5, atNormal);
  EXPECT_EQ(model.CellText(0, Col::colTemperature), "21.500°C (-0.50 °C)");
  model.SetStation({.drawing = true, .sessionOpen = true, .running = true, .unit = tfFarenheit});
  UpdateRow(0, 70.7, atNormal);
  EXPECT_EQ(model.CellText(0, Col::colTemperature), "70.700°F (-0.90 °F)");
}

TEST_F(SensorTableModelTest, SwitchedOnAndNotYetReadShowsNothing) {
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  UpdateRow(0, 21.5, atNormal);
  UpdateRow(0, -1420, atNormal);
  EXPECT_EQ(model.CellText(0, Col::colTemperature), "");
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(SensorTableModelTest, ResetEmptiesReadingsOfSensorsInOrder) {
  UpdateRow(0, 21.5, atNormal);
  UpdateRow(2, -1300, atError);
  model.ResetShownReadings();
  EXPECT_EQ(model.CellText(0, Col::colTemperature), "");
  EXPECT_EQ(model.CellText(2, Col::colTemperature), QString::fromStdString(StatusText(-1300)));
  EXPECT_EQ(model.CellText(3, Col::colTemperature), "Выкл.");
  UpdateRow(0, 21.5, atNormal);  // shown again after the reset
  EXPECT_EQ(model.CellText(0, Col::colTemperature), "21.500°C");
}

TEST_F(SensorTableModelTest, NewLimitsRewriteTheRow) {
  normal.name = "Hall 2";
  UpdateRow(0, 21.5, atNormal);
  model.TempLstChange(0, normal);
  EXPECT_EQ(model.CellText(0, Col::colName), "Hall 2");
  EXPECT_EQ(model.CellText(0, Col::colTemperature), "");
  off.high = off.low = -1300;
  model.TempLstChange(3, off);
  EXPECT_EQ(model.CellText(3, Col::colTemperature), "Выкл.");
  EXPECT_EQ(model.CellText(3, Col::colHigh), QString::fromStdString(StatusText(-1300)));
}

TEST_F(SensorTableModelTest, OptionCellShowsOptionsAndAlarmOutputs) {
  normal.options = optAlarm | optLog | optSound;
  normal.highAction = 1;      // the linked switch
  normal.lowAction = 888002;  // bit 2 of the port at 888
  model.SensorsChanged({normal});
  EXPECT_EQ(
      model.CellPictures(0, Col::colOptions),
      (std::vector{Shared(img::OptionAlarm, 0), Shared(img::OptionLog, 18), Shared(img::OptionSound, 36),
                   Shared(img::HighActionSwitch, 54), Shared(img::LowActionPort, 72)}));
  normal.options = optSound;
  normal.highAction = 888003;
  normal.lowAction = -1;
  model.SensorsChanged({normal});
  EXPECT_EQ(model.CellPictures(0, Col::colOptions),
            (std::vector{Shared(img::OptionSound, 0), Shared(img::HighActionPort, 18)}));
}

TEST_F(SensorTableModelTest, ChartCellIsTheSeriesColourFramedInTheInverseBackground) {
  EXPECT_EQ(model.CellChartBar(0), std::nullopt);
  model.SetSeriesColours(
      [&](const std::string& serial) { return serial == normal.serial ? QColor(220, 20, 60) : QColor(); });
  EXPECT_EQ(model.CellChartBar(1), std::nullopt) << "a sensor without a series";
  model.SetStation({.drawing = true, .background = QColor(0xC0, 0xC0, 0xC0)});
  EXPECT_EQ(model.CellChartBar(0), (ChartBar{QColor(0x3F, 0x3F, 0x3F), QColor(220, 20, 60)}));
}

TEST_F(SensorTableModelTest, ScrollHintNamesFirstAndLastVisibleSensors) {
  EXPECT_EQ(ScrollHintText(model, 0, 1), "Hall - Boiler");
  EXPECT_EQ(ScrollHintText(model, 1, -1), "Boiler - Garage");  // the view reaches past the last row
  EXPECT_EQ(ScrollHintText(model, 2, 9), "Cellar - Garage");
  SensorTableModel empty;
  EXPECT_EQ(ScrollHintText(empty, 0, 0), "");
}

TEST_F(SensorTableModelTest, TableKeepsTheFixedColumnsFromResizing) {
  SensorTable table(&model);
  EXPECT_EQ(table.horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
  EXPECT_EQ(table.horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);
  EXPECT_EQ(table.horizontalHeader()->sectionResizeMode(6), QHeaderView::Fixed);
  EXPECT_EQ(table.horizontalHeader()->sectionResizeMode(7), QHeaderView::Fixed);
  table.SetColumnWidths({65, 190, 140, 140, 60, 55, 115, 95});
  EXPECT_EQ(table.ColumnWidths()[1], 190);
  EXPECT_EQ(table.rowHeight(0), 20);
  // A fixed column too narrow for its title is widened to show it whole.
  table.SetColumnWidths({10, 190, 140, 140, 60, 55, 115, 95});
  EXPECT_EQ(table.ColumnWidths()[0], table.horizontalHeader()->sectionSizeHint(0));
  EXPECT_GT(table.ColumnWidths()[0], 10);
}

}  // namespace
}  // namespace fw
