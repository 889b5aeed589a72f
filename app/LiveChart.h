#pragma once
// The live chart (component Chart1): one line series per sensor on the chart, from Start to Stop, known
// by the sensor's serial. TMainForm calls PrepareChart at Start, AddChartPoint for every sensor in every
// cycle, ClearChart at Stop, SetChartTitle when the day or the language changes, and connects the two
// signals: a series that comes or goes repaints the sensor's chart cell in the table; a legend click
// makes the sensor the chosen one of the sensor pop-up menu and opens that menu. Every point is kept
// (SeriesHistory); QCustomPlot gets only what the view shows, rebuilt on a batching timer.

#include <qcustomplot.h>

#include <QTimer>
#include <memory>
#include <utility>
#include <vector>

#include "app/SeriesHistory.h"
#include "app/TextLookup.h"
#include "base/DateTime.h"
#include "devices/SensorFacts.h"
#include "station/Settings.h"

namespace fw {

using ChartSettings = StationSettings::ChartKeys;

// Pointer looks by reading state (atNormal ... atOff).
QCPScatterStyle PointStyle(int state, QCPScatterStyle current = {});

class LiveChart : public QCustomPlot {
  Q_OBJECT
 public:
  static constexpr int kBatchMs = 40;  // points arriving within this time are drawn together

  explicit LiveChart(QWidget* parent = nullptr);
  ~LiveChart() override;

  void SetTextLookup(TextLookup lookup) { lookup_ = std::move(lookup); }
  void SetUnit(TTempFormat unit) { unit_ = unit; }
  // The "График" check of the "Вид" menu: a hidden chart takes no points.
  void SetChartShown(bool shown) { shown_ = shown; }
  bool ChartShown() const { return shown_; }
  // The clock that dates the title and the points; tests set their own.
  void SetClock(std::function<TDateTime()> clock) { clock_ = std::move(clock); }

  // BGColor, FontColor and GridColor.
  void ApplyColours(const ChartSettings& settings);
  // At Start: dated title, axes by the settings (a Left Axis Max below the Min is swapped in `settings`,
  // which keep it so), both axes hidden until the first point.
  void PrepareChart(ChartSettings& settings);
  void SetChartTitle();  // dated: Mes27 + day + scale name
  void SetPlainTitle();  // Mes28
  QString TitleText() const;
  TDateTime ChartDate() const { return chartDate_; }
  // At Stop: every series removed.
  void ClearChart();
  // After a change of display unit: the axes are hidden and every series emptied.
  void EmptySeries();

  // A sensor on the chart gets its series at its first point.
  void AddChartPoint(const SensorFacts& sensor, int state, double value);
  // (largest, smallest) over all points with a value; (0, 0) without any.
  std::pair<double, double> ChartValueRange() const;
  void Unzoom();

  int SeriesCount() const { return static_cast<int>(series_.size()); }
  QCPGraph* Series(int index) const;
  // The colour of the sensor's series; invalid while it has none.
  QColor SeriesColour(const std::string& serial) const;
  const SeriesHistory& History(int index) const;
  bool Zoomed() const { return !following_; }
  bool Animating() const { return zoomSteps_.isActive(); }
  // Draws what arrived since the last batch now.
  void Refresh();

 signals:
  // The sensor's series came or went: its chart cell in the table wants repainting.
  void seriesChanged(const QString& serial);
  // The legend entry's title and where the sensor pop-up menu opens.
  void legendClicked(const QString& title, QPoint menuAt);

 private:
  struct Track {
    QCPGraph* graph;
    std::string serial;
    SeriesHistory history;
  };
  class TimeTicker;

  QString Text(Msg message) const;
  Track& CreateSeries(const SensorFacts& sensor);
  Track* TrackOf(const std::string& serial) const;
  void ScheduleRefresh();
  void MoveOn(size_t lastPosition);
  void ApplyValueRange();
  void RebuildLegend();
  void ShowLegend();
  void ShowPointBalloon(QCPAbstractPlottable* plottable, int dataIndex, QMouseEvent* event);
  void ShowLegendMenu(QCPAbstractLegendItem* item, QMouseEvent* event);
  void ZoomTo(const QRect& area);
  void AnimateTo(QCPRange time, QCPRange value);
  void ZoomStep();
  QCPRange ValueAxisRange() const;
  QString TimeLabel(double position) const;

  TextLookup lookup_;
  TTempFormat unit_ = tfCelsius;
  bool shown_ = true;
  std::function<TDateTime()> clock_ = Now;
  ChartSettings options_;
  TDateTime chartDate_ = 0;
  QCPTextElement* title_;
  QSharedPointer<TimeTicker> ticker_;
  std::vector<std::unique_ptr<Track>> series_;
  bool following_ = true;  // not zoomed: the time axis keeps the newest point in view
  QCPRange followTime_;
  QTimer batch_;
  QTimer zoomSteps_;
  int zoomStep_ = 0;
  QCPRange zoomFromTime_, zoomFromValue_, zoomToTime_, zoomToValue_;
  std::vector<ChartSample> samples_;
  QVector<QCPGraphData> feed_;
};

}  // namespace fw
