/*
 * Feeds a LiveChart with sensor readings and checks the resulting series, point styles, axes,
 * title, legend, zoom and balloon. Readings enter through AddChartPoint, which creates a series at
 * a sensor's first point, keeps the value in a history and moves the axes; Refresh then hands the
 * part in view to the plot. The horizontal axis counts positions of points, not time. The fixture
 * supplies the clock, so a test changes the date by assigning one member.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include "app/Balloon.h"
#include "app/LiveChart.h"
#include "station/Messages.h"
#include "tests/gui/SensorFixtures.h"
#include "ui/Colors.h"

namespace fw {
namespace {

constexpr double kDay = 45000;  // a date of the chart clock

class LiveChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chart.resize(800, 500);
    // The lambda reads the member at each call, so a test that assigns `now` moves the chart's
    // clock without setting it again. It goes in before PrepareChart because the title is expected
    // to carry its date straight after SetUp.
    chart.SetClock([this] { return now; });
    chart.PrepareChart(options);
  }

  // TDateTime counts days, so kDay + 0.5 is noon. The member is declared before the chart and
  // therefore destroyed after it, which keeps the clock's lambda valid for the chart's whole life.
  TDateTime now = kDay + 0.5;
  ChartSettings options;
  LiveChart chart;
};

TEST_F(LiveChartTest, CreatesASeriesAtTheFirstPointOfASensorOnTheChart) {
  const SensorFacts first = Sensor("Hall"), second = Sensor("Cellar");
  SensorFacts never = Sensor("Roof");
  never.onChart = false;
  QSignalSpy changed(&chart, &LiveChart::seriesChanged);

  chart.AddChartPoint(first, atNormal, 21.5);
  chart.AddChartPoint(second, atNormal, 8.0);
  chart.AddChartPoint(never, atNormal, 30.0);
  chart.AddChartPoint(first, atNormal, 21.6);

  ASSERT_EQ(chart.SeriesCount(), 2);
  EXPECT_EQ(chart.History(0).Count(), 2u) << "a sensor keeps its series";
  EXPECT_FALSE(chart.SeriesColour(never.serial).isValid());
  // Four points were added but two signals are expected: one for each new series, none for a
  // further point and none for a sensor kept off the chart.
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed.at(0).at(0).toString().toStdString(), first.serial);
  EXPECT_EQ(chart.Series(0)->name(), "Hall");
  EXPECT_EQ(chart.Series(0)->pen().width(), 3);
  EXPECT_EQ(chart.SeriesColour(first.serial), chart.Series(0)->pen().color());
  EXPECT_NE(chart.Series(0)->pen().color(), chart.Series(1)->pen().color());
  // The legend lists the series in reverse order.
  auto* top = qobject_cast<QCPPlottableLegendItem*>(chart.legend->item(0));
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->plottable(), chart.Series(1));
}

TEST_F(LiveChartTest, HiddenChartCreatesTheSeriesButTakesNoPoint) {
  SensorFacts sensor = Sensor("Hall");
  chart.SetChartShown(false);
  chart.AddChartPoint(sensor, atNormal, 21.5);
  ASSERT_EQ(chart.SeriesCount(), 1);
  EXPECT_EQ(chart.History(0).Count(), 0u);
  EXPECT_FALSE(chart.xAxis->visible());
}

// One reading and the pointer it must produce. `gap` means that the history holds NaN for it,
// which interrupts the line instead of drawing a false value.
struct StyleCase {
  const char* what;
  int state;
  double value;
  int options;
  bool enabled;
  QCPScatterStyle::ScatterShape shape;
  QColor brush;
  bool gap;
};

TEST_F(LiveChartTest, PointStyleFollowsTheLatestReadingsState) {
  // A missing value is recognised by the number as well as by the state: -1007 with atNormal is
  // drawn like atError, as a black square with a gap. A high reading gets its red triangle only
  // while optAlarm is set; without it the same 40 is drawn as normal.
  const StyleCase cases[] = {
      {"normal", atNormal, 21.5, optAlarm, true, QCPScatterStyle::ssCircle, QColor(0, 255, 0), false},
      {"error", atError, -1300, optAlarm, true, QCPScatterStyle::ssSquare, Qt::black, true},
      {"value without reading", atNormal, -1007, optAlarm, true, QCPScatterStyle::ssSquare, Qt::black, true},
      {"high", atHigh, 40, optAlarm, true, QCPScatterStyle::ssTriangle, Qt::red, false},
      {"high, alarm off", atHigh, 40, 0, true, QCPScatterStyle::ssCircle, QColor(0, 255, 0), false},
      {"low", atLow, -5, optAlarm, true, QCPScatterStyle::ssTriangleInverted, Qt::blue, false},
      {"switched off", atOff, -1410, optAlarm, false, QCPScatterStyle::ssNone, QColor(0, 255, 0), true},
  };
  for (const StyleCase& c : cases) {
    // Every case uses a new sensor, so its series is the last one and the style rests on a single
    // reading.
    SensorFacts sensor = Sensor(c.what, c.options, c.enabled);
    chart.AddChartPoint(sensor, c.state, c.value);
    const int series = chart.SeriesCount() - 1;
    const QCPScatterStyle style = chart.Series(series)->scatterStyle();
    EXPECT_EQ(style.shape(), c.shape) << c.what;
    EXPECT_EQ(style.brush().color(), c.brush) << c.what;
    EXPECT_EQ(std::isnan(chart.History(series).Value(0)), c.gap) << c.what;
  }
}

TEST_F(LiveChartTest, SwitchedOnAgainShowsPointersAgain) {
  SensorFacts sensor = Sensor("Hall", optAlarm, false);
  chart.AddChartPoint(sensor, atOff, -1410);
  EXPECT_EQ(chart.Series(0)->scatterStyle().shape(), QCPScatterStyle::ssNone);
  // The chart learns of the change from the facts passed along with the next point.
  sensor.enabled = true;
  chart.AddChartPoint(sensor, atHigh, 40);
  EXPECT_EQ(chart.Series(0)->scatterStyle().shape(), QCPScatterStyle::ssTriangle);
}

TEST_F(LiveChartTest, TimeAxisMovesOnToKeepTheNewestPointInView) {
  options.BottomAxisTicks = 5;
  chart.PrepareChart(options);
  SensorFacts sensor = Sensor("Hall");
  for (int i = 0; i < 9; ++i) {
    chart.AddChartPoint(sensor, atNormal, i);
    const QCPRange view = chart.xAxis->range();
    // The view is 5 positions wide. Points 0 to 5 fit into 0..5 and the axis stands still; from
    // then on it moves by one a point, and point 8 gives 3..8.
    EXPECT_EQ(view.upper, std::max(5, i)) << i;
    EXPECT_EQ(view.size(), 5) << i;
  }
  EXPECT_TRUE(chart.xAxis->visible());
  EXPECT_TRUE(chart.yAxis->visible());
}

TEST_F(LiveChartTest, ValueAxisFollowsTheDataOrStaysFixed) {
  const SensorFacts a = Sensor("A"), b = Sensor("B");
  chart.AddChartPoint(a, atNormal, 10);
  chart.AddChartPoint(b, atNormal, 20);
  chart.AddChartPoint(b, atError, -1300);
  // The pair holds the maximum first. The failed reading's -1300 must not stretch the range.
  EXPECT_EQ(chart.ChartValueRange(), std::make_pair(20.0, 10.0));
  // The spread of 10 gets 1.5 added at each end, so 10 to 20 becomes 8.5 to 21.5.
  EXPECT_DOUBLE_EQ(chart.yAxis->range().lower, 8.5);
  EXPECT_DOUBLE_EQ(chart.yAxis->range().upper, 21.5);
  // However wide the values spread, the pointers at both ends stay whole inside the chart.
  chart.AddChartPoint(a, atNormal, -50);
  chart.AddChartPoint(b, atNormal, 120);
  // The replot brings the layout up to date before pixels are measured.
  chart.replot();
  const QRect inside = chart.axisRect()->rect();
  // Half of 7 pixels must stay free at both ends. Pixel rows grow downwards, so the top edge is
  // subtracted from the upper point, but the lower point from the bottom edge.
  EXPECT_GE(chart.yAxis->coordToPixel(120) - inside.top(), 7 / 2.0);
  EXPECT_GE(inside.bottom() - chart.yAxis->coordToPixel(-50), 7 / 2.0);

  options.LeftAxisAuto = false;
  options.LeftAxisMax = -20;  // reversed: the settings get them swapped
  options.LeftAxisMin = 40;
  chart.PrepareChart(options);
  EXPECT_EQ(options.LeftAxisMax, 40);
  EXPECT_EQ(options.LeftAxisMin, -20);
  // 100 lies above the fixed maximum, yet the axis must keep -20 to 40 with 0.5 added at each end.
  chart.AddChartPoint(a, atNormal, 100);
  EXPECT_DOUBLE_EQ(chart.yAxis->range().lower, -20.5);
  EXPECT_DOUBLE_EQ(chart.yAxis->range().upper, 40.5);
}

TEST_F(LiveChartTest, EmptyChartHasNoValueRange) {
  EXPECT_EQ(chart.ChartValueRange(), std::make_pair(0.0, 0.0));
}

TEST_F(LiveChartTest, TitleIsDatedInTheCurrentLanguage) {
  EXPECT_EQ(
      chart.TitleText(),
      "Температура на " + QString::fromStdString(FormatDateTime("dd mmmm yyyy", now)) + " (По Цельсию)");
  EXPECT_EQ(chart.ChartDate(), now);

  // A language switch while monitoring re-dates the title in the new language.
  chart.SetTextLookup([](std::string_view section, std::string_view key, std::string_view fallback) {
    // The chart must ask for its texts in this section; a key not listed below gets its built-in
    // text back.
    EXPECT_EQ(section, "Messages");
    if (key == MessageDefault(Msg::TemperatureOn).key) return std::string("Temperature on ");
    if (key == MessageDefault(Msg::ScaleFahrenheit).key) return std::string("Fahrenheit");
    if (key == MessageDefault(Msg::Chart).key) return std::string("Chart");
    return std::string(fallback);
  });
  chart.SetUnit(tfFarenheit);
  // This is six in the morning of the next day, so the title can match only if SetChartTitle reads
  // the clock again.
  now = kDay + 1.25;
  chart.SetChartTitle();
  EXPECT_EQ(
      chart.TitleText(),
      "Temperature on " + QString::fromStdString(FormatDateTime("dd mmmm yyyy", now)) + " (Fahrenheit)");
  EXPECT_EQ(chart.ChartDate(), now);
  chart.SetPlainTitle();
  EXPECT_EQ(chart.TitleText(), "Chart");
}

TEST_F(LiveChartTest, ClearChartRemovesTheSeriesAndResetsTheSensors) {
  const SensorFacts on = Sensor("A");
  SensorFacts off = Sensor("B");
  off.onChart = false;
  chart.AddChartPoint(on, atNormal, 1);
  chart.AddChartPoint(off, atNormal, 1);
  chart.replot();
  // The width is taken after a replot with two lines' worth of readings sent but one series
  // present, since B is kept off the chart; it is compared with the width after clearing.
  const int widthWithSeries = chart.axisRect()->width();
  QSignalSpy changed(&chart, &LiveChart::seriesChanged);
  chart.ClearChart();
  EXPECT_EQ(chart.SeriesCount(), 0);
  EXPECT_EQ(chart.legend->itemCount(), 0);
  EXPECT_FALSE(chart.SeriesColour(on.serial).isValid());
  ASSERT_EQ(changed.count(), 1) << "the row of the series that went";
  EXPECT_EQ(changed.at(0).at(0).toString().toStdString(), on.serial);
  EXPECT_EQ(chart.TitleText(), "График");
  EXPECT_FALSE(chart.yAxis->visible());
  EXPECT_FALSE(chart.xAxis->visible()) << "no grid without points";
  EXPECT_FALSE(chart.legend->visible()) << "no empty frame under the chart";
  chart.replot();
  EXPECT_GE(chart.axisRect()->width(), widthWithSeries) << "the empty legend must not squeeze the chart";
  // A new Start creates the series afresh.
  chart.AddChartPoint(on, atNormal, 1);
  EXPECT_EQ(chart.SeriesCount(), 1);
}

TEST_F(LiveChartTest, RefreshFeedsTheViewOnlyAndLabelsPositionsWithTimes) {
  SensorFacts sensor = Sensor("Hall");
  for (int i = 0; i < 100; ++i) {
    // The clock advances one second a point, as a day has 86400 seconds.
    now = kDay + i / 86400.0;
    chart.AddChartPoint(sensor, atNormal, i % 7);
  }
  chart.Refresh();
  // A view of size n covers n + 1 positions, and one more point on the left lets the line run in
  // from the edge; that makes the size + 2 points expected below, out of the 100 in the history.
  const QCPRange view = chart.xAxis->range();
  EXPECT_EQ(view.upper, 99);
  // The view and one point beyond its left end.
  EXPECT_EQ(chart.Series(0)->dataCount(), static_cast<int>(view.size()) + 2);
  EXPECT_EQ(chart.Series(0)->data()->at(0)->key, view.lower - 1);
}

TEST_F(LiveChartTest, ZoomStopsFollowingUntilUnzoomed) {
  SensorFacts sensor = Sensor("Hall");
  for (int i = 0; i < 50; ++i)
    chart.AddChartPoint(sensor, atNormal, i);
  // Unzoom must do no harm on a chart that is not zoomed.
  chart.Unzoom();
  EXPECT_FALSE(chart.Zoomed());
  const QCPRange wide(0, 49);
  chart.xAxis->setRange(wide);
  // What a drag from right to left does.
  chart.selectionRect()->accepted(QRect(QPoint(400, 300), QPoint(200, 100)), nullptr);
  EXPECT_FALSE(chart.Zoomed());
  // Emitting the selection's signal stands in for the mouse. Here the corners run from top left to
  // bottom right, which zooms in; the reversed ones above must not.
  chart.selectionRect()->accepted(QRect(QPoint(200, 100), QPoint(400, 300)), nullptr);
  EXPECT_TRUE(chart.Zoomed());
  // The range passes through intermediate values during the animation, so it is read only after
  // the animation has ended.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !chart.Animating(); }));  // the three zoom steps
  const QCPRange zoomed = chart.xAxis->range();
  // This point gets position 50. The zoomed view must ignore it, and after Unzoom the axis must
  // catch up with it.
  chart.AddChartPoint(sensor, atNormal, 50);
  EXPECT_EQ(chart.xAxis->range(), zoomed);
  chart.Unzoom();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !chart.Animating(); }));
  EXPECT_EQ(chart.xAxis->range().upper, 50);
}

TEST_F(LiveChartTest, PointClickShowsABalloonAndLegendClickNamesTheSensor) {
  SensorFacts sensor = Sensor("Hall");
  chart.AddChartPoint(sensor, atNormal, 21.5);
  chart.Refresh();
  QMouseEvent click(QEvent::MouseButtonRelease, QPointF(100, 100), QPointF(100, 100), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // Emitting the plot's own signal reaches the handler without having to hit the point on screen.
  emit chart.plottableClick(chart.Series(0), 0, &click);
  Balloon* balloon = nullptr;
  // The chart does not hand out its balloon, so it is looked for among the top-level windows.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* found = qobject_cast<Balloon*>(widget)) balloon = found;
  ASSERT_NE(balloon, nullptr);
  EXPECT_EQ(balloon->Title(), "Датчик \"Hall\"");
  EXPECT_EQ(balloon->Text(), "Температура: 21.500°C");
  EXPECT_EQ(balloon->ArrowCorner(), Balloon::Arrow::TopLeft);
  // Closed here so that it does not stay open during later tests.
  balloon->close();

  QSignalSpy legend(&chart, &LiveChart::legendClicked);
  emit chart.legendClick(chart.legend, chart.legend->item(0), &click);
  ASSERT_EQ(legend.count(), 1);
  EXPECT_EQ(legend.at(0).at(0).toString(), "Hall");
  // The position passed on lies 5 pixels to the left of and above the click, here 95, 95.
  EXPECT_EQ(legend.at(0).at(1).toPoint(), click.globalPosition().toPoint() - QPoint(5, 5));
}

}  // namespace
}  // namespace fw
