/*
 * Draws sensor readings as lines on a plot whose time axis counts readings, not seconds.
 * AddChartPoint stores a reading in its series' history and starts a batch timer; Refresh then
 * copies a reduced part of each history, cut to the visible range, into the graphs. While
 * following_ is true new points move the axes; a zoom sets it to false and holds the view, and
 * followTime_ still moves on underneath. Zooming runs in timed steps that each end in Refresh. The
 * tracks in series_ hold plain pointers to graphs that the plot owns, so both must be dropped
 * together.
 */
#include "app/LiveChart.h"

#include <algorithm>
#include <array>

#include "app/Balloon.h"
#include "ui/Colors.h"

namespace fw {
namespace {

constexpr int kPointerSize = 7;  // a pointer of 3 pixels each side of the point
constexpr int kLineWidth = 3;
constexpr int kZoomSteps = 3;
constexpr int kLegendColumns = 8;
constexpr int kPixelsPerLabel = 90;
constexpr int kPixelsPerPointer = 8;
constexpr int kPixelsPerDensePointer = 24;
// Space left above and below the values, in display units: at least kAutoMargin on a fitted axis,
// exactly kFixedMargin on one set by the user.
constexpr double kAutoMargin = 1.5, kFixedMargin = 0.5;

// Colours the chart gives new series in turn: distinct on the default grey background, none of them the
// lime of a normal pointer.
const std::array<QColor, 15> kSeriesColours = {
    QColor(220, 20, 60), QColor(0, 120, 0),   QColor(230, 170, 0), QColor(0, 70, 200),   QColor(190, 0, 190),
    QColor(0, 128, 128), QColor(0, 0, 128),   QColor(128, 0, 0),   QColor(255, 110, 0),  QColor(110, 110, 0),
    QColor(100, 0, 150), QColor(139, 69, 19), QColor(0, 150, 210), QColor(255, 90, 170), QColor(60, 60, 60),
};

}  // namespace

// An off sensor keeps the colours and size of `current` and loses just the shape, so its line goes
// on without pointers. The other states build a whole new style and ignore `current`.
QCPScatterStyle PointStyle(int state, QCPScatterStyle current) {
  const QPen outline(Qt::black);
  switch (state) {
    case atError:
      return {QCPScatterStyle::ssSquare, outline, QBrush(Qt::black), kPointerSize};
    case atHigh:
      return {QCPScatterStyle::ssTriangle, outline, QBrush(Qt::red), kPointerSize};
    case atLow:
      return {QCPScatterStyle::ssTriangleInverted, outline, QBrush(Qt::blue), kPointerSize};
    case atOff:
      current.setShape(QCPScatterStyle::ssNone);
      return current;
    default:
      return {QCPScatterStyle::ssCircle, outline, QBrush(QColor(0, 255, 0)), kPointerSize};
  }
}

// Positions on the time axis are reading numbers: whole steps, labelled with the reading's time.
class LiveChart::TimeTicker : public QCPAxisTicker {
 public:
  explicit TimeTicker(std::function<QString(double)> label) : label_(std::move(label)) {}
  int minorTicks = 5;

 protected:
  // Rounds the library's step to a whole number of readings and never below 1: a step of 2.5
  // becomes 3, and 0.2 becomes 1. Fractional ticks would get no label, since TimeLabel answers
  // them with empty text.
  double getTickStep(const QCPRange& range) override {
    return std::max(1.0, std::round(QCPAxisTicker::getTickStep(range)));
  }
  int getSubTickCount(double) override { return minorTicks; }
  QString getTickLabel(double tick, const QLocale&, QChar, int) override { return label_(tick); }

 private:
  std::function<QString(double)> label_;
};

LiveChart::LiveChart(QWidget* parent)
    : QCustomPlot(parent),
      title_(
          new QCPTextElement(this, QString(), QFont(font().family(), font().pointSize() + 2, QFont::Bold))),
      ticker_(QSharedPointer<TimeTicker>::create([this](double position) { return TimeLabel(position); })) {
  // The new row 0 pushes the axis rect down to row 1, which leaves row 2 for the legend.
  plotLayout()->insertRow(0);
  plotLayout()->addElement(0, 0, title_);
  axisRect()->insetLayout()->take(legend);
  plotLayout()->addElement(2, 0, legend);
  // A stretch factor near zero gives the legend little more than the height it needs; the axis
  // rect takes the rest.
  plotLayout()->setRowStretchFactor(2, 0.001);
  // An emptied legend would tell its column to be no wider than its margins, squeezing the axis rect.
  legend->setMaximumSize(1 << 20, QWIDGETSIZE_MAX);
  // Entries fill a row up to kLegendColumns and then wrap, so the ninth entry starts a second row.
  legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
  legend->setWrap(kLegendColumns);
  legend->setVisible(true);
  // RebuildLegend fills the legend in its own order, so addGraph must not add entries itself.
  setAutoAddPlottableToLegend(false);

  xAxis->setTicker(ticker_);
  xAxis->setVisible(false);
  yAxis->setVisible(false);
  yAxis->setSubTicks(false);

  // In custom mode the plot draws the drag rectangle and reports it, but neither zooms nor selects
  // by itself; ZoomTo does the work.
  setSelectionRectMode(QCP::srmCustom);
  connect(selectionRect(), &QCPSelectionRect::accepted, this,
          [this](const QRect& area, QMouseEvent*) { ZoomTo(area); });
  connect(this, &QCustomPlot::mouseDoubleClick, this, [this] { Unzoom(); });
  connect(this, &QCustomPlot::plottableClick, this, &LiveChart::ShowPointBalloon);
  connect(
      this, &QCustomPlot::legendClick, this,
      [this](QCPLegend*, QCPAbstractLegendItem* item, QMouseEvent* event) { ShowLegendMenu(item, event); });

  batch_.setSingleShot(true);
  batch_.setInterval(kBatchMs);
  connect(&batch_, &QTimer::timeout, this, &LiveChart::Refresh);
  zoomSteps_.setInterval(30);
  connect(&zoomSteps_, &QTimer::timeout, this, &LiveChart::ZoomStep);

  ApplyColours(options_);
  SetPlainTitle();
}

LiveChart::~LiveChart() = default;

QString LiveChart::Text(Msg message) const {
  return MessageText(lookup_, message);
}

// Takes the colours from `settings` without storing them in options_. PrepareChart does the
// reverse, storing its settings without applying colours, so a colour change shows only after a
// call to this method.
void LiveChart::ApplyColours(const ChartSettings& settings) {
  const QColor background = ColorFromRef(settings.BGColor), font = ColorFromRef(settings.FontColor),
               grid = ColorFromRef(settings.GridColor);
  setBackground(background);
  axisRect()->setBackground(background);
  legend->setBrush(background);
  legend->setTextColor(font);
  title_->setTextColor(font);
  for (QCPAxis* axis : {xAxis, yAxis}) {
    axis->setTickLabelColor(font);
    axis->setSubTickPen(QPen(grid));
    // Pen width 0 is Qt's cosmetic pen, one pixel wide at any scale.
    axis->grid()->setPen(QPen(grid, 0, Qt::DotLine));
    axis->grid()->setSubGridPen(QPen(grid, 0, Qt::DotLine));
  }
  replot();
}

void LiveChart::PrepareChart(ChartSettings& settings) {
  // Swapped before the copy, so options_ and the caller's settings agree. Min 30 and Max -10
  // become -10 and 30, and the axis then runs from -10.5 to 30.5.
  if (settings.LeftAxisMax < settings.LeftAxisMin) std::swap(settings.LeftAxisMax, settings.LeftAxisMin);
  options_ = settings;
  SetChartTitle();
  ShowLegend();
  yAxis->grid()->setVisible(settings.LeftAxisGrid);
  xAxis->grid()->setVisible(settings.BottomAxisGrid);
  xAxis->grid()->setSubGridVisible(settings.BottomAxisGrid);
  ticker_->minorTicks = settings.BottomAxisMinor;
  // A zoom left from before is dropped: the window returns to reading 0 and is BottomAxisTicks
  // readings wide.
  following_ = true;
  followTime_ = QCPRange(0, settings.BottomAxisTicks);
  xAxis->setRange(followTime_);
  yAxis->setRange(settings.LeftAxisMin - kFixedMargin, settings.LeftAxisMax + kFixedMargin);
  xAxis->setVisible(false);
  yAxis->setVisible(false);
  replot();
}

void LiveChart::SetChartTitle() {
  static constexpr std::array<Msg, 3> kScaleNames = {Msg::ScaleCelsius, Msg::ScaleFahrenheit,
                                                     Msg::ScaleKelvin};
  // Kept so that ChartDate() tells which day the title shows. SetPlainTitle leaves it alone.
  chartDate_ = clock_();
  title_->setText(Text(Msg::TemperatureOn) +
                  QString::fromStdString(FormatDateTime("dd mmmm yyyy", chartDate_)) + " (" +
                  Text(kScaleNames.at(static_cast<size_t>(unit_))) + ")");
  title_->setVisible(true);
  replot();
}

void LiveChart::SetPlainTitle() {
  title_->setText(Text(Msg::Chart));
  replot();
}

QString LiveChart::TitleText() const {
  return title_->text();
}

void LiveChart::ClearChart() {
  // Both timers stop first, so no Refresh or zoom step is left pending for the series removed
  // below.
  batch_.stop();
  zoomSteps_.stop();
  xAxis->setVisible(false);
  yAxis->setVisible(false);
  // This deletes the graphs, so from here on the tracks' graph pointers must not be used; the loop
  // at the end reads nothing but serials.
  clearGraphs();
  const auto gone = std::move(series_);
  series_.clear();
  RebuildLegend();
  SetPlainTitle();
  // Signalled last, when series_ is already empty: a receiver that asks SeriesColour gets an
  // invalid colour for the series that went.
  for (const auto& series : gone)
    emit seriesChanged(QString::fromStdString(series->serial));
}

// Drops the points but keeps the series with their colours and legend entries. The graphs are
// emptied here directly because replot alone would draw their old data again.
void LiveChart::EmptySeries() {
  xAxis->setVisible(false);
  yAxis->setVisible(false);
  for (auto& series : series_) {
    series->history.Clear();
    series->graph->data()->clear();
  }
  following_ = true;
  followTime_ = QCPRange(0, options_.BottomAxisTicks);
  xAxis->setRange(followTime_);
  replot();
}

QCPGraph* LiveChart::Series(int index) const {
  return index >= 0 && index < SeriesCount() ? series_[static_cast<size_t>(index)]->graph : nullptr;
}

// Throws std::out_of_range for a bad index, unlike Series, which returns null; a negative index
// turns into a huge one and throws too.
const SeriesHistory& LiveChart::History(int index) const {
  return series_.at(static_cast<size_t>(index))->history;
}

QColor LiveChart::SeriesColour(const std::string& serial) const {
  const Track* track = TrackOf(serial);
  return track ? track->graph->pen().color() : QColor();
}

// Returns null for an unknown serial. The pointer stays valid while more series are added, because
// series_ holds each track through a unique_ptr and growth moves just those.
LiveChart::Track* LiveChart::TrackOf(const std::string& serial) const {
  const auto found = std::find_if(series_.begin(), series_.end(),
                                  [&](const auto& series) { return series->serial == serial; });
  return found == series_.end() ? nullptr : found->get();
}

LiveChart::Track& LiveChart::CreateSeries(const SensorFacts& sensor) {
  QCPGraph* graph = addGraph();
  graph->setName(QString::fromStdString(sensor.name));
  // The colour follows from the number of series already there, so the sixteenth series gets the
  // first colour again.
  const QColor colour = kSeriesColours[series_.size() % kSeriesColours.size()];
  graph->setPen(QPen(colour, kLineWidth));
  graph->setScatterStyle(PointStyle(sensor.enabled ? atNormal : atOff, PointStyle(atNormal)));
  // The track must be in series_ before the next two calls: RebuildLegend walks series_, and a
  // receiver of the signal may ask for the new colour.
  series_.push_back(std::make_unique<Track>(graph, sensor.serial));
  RebuildLegend();
  emit seriesChanged(QString::fromStdString(sensor.serial));
  return *series_.back();
}

void LiveChart::AddChartPoint(const SensorFacts& sensor, int state, double value) {
  if (!sensor.onChart) return;
  Track* track = TrackOf(sensor.serial);
  if (!track) track = &CreateSeries(sensor);
  // Checked after the series is created, so a sensor gets its colour and legend entry even while
  // the chart is hidden; just the point is dropped.
  if (!shown_) return;

  // A value at or below -kReadingOffset stands for a failed reading and forces the error look.
  // Otherwise a sensor without the alarm option is shown as normal, whatever state was passed.
  const bool hasValue = value > -kReadingOffset;
  if (!hasValue)
    state = atError;
  else if (!(sensor.options & optAlarm))
    state = atNormal;
  // The style belongs to the whole graph, so the latest state changes the look of all pointers in
  // the series, not just the newest.
  track->graph->setScatterStyle(PointStyle(sensor.enabled ? state : atOff, track->graph->scatterStyle()));

  SeriesHistory& history = track->history;
  // A failed reading is stored as NaN: it still takes a position on the time axis and leaves a gap
  // in the line.
  history.Append(hasValue ? value : std::numeric_limits<double>::quiet_NaN(), clock_());
  MoveOn(history.Count() - 1);
  // While zoomed the axes stay put, though MoveOn has already advanced followTime_. A failed
  // reading cannot widen the value range, so it skips the refit.
  if (following_) {
    xAxis->setRange(followTime_);
    if (hasValue && options_.LeftAxisAuto) yAxis->setRange(ValueAxisRange());
  }
  xAxis->setVisible(true);
  yAxis->setVisible(true);
  ScheduleRefresh();
}

// Keeps the newest point in view: the axis moves on as soon as a point lies past its right end.
void LiveChart::MoveOn(size_t lastPosition) {
  const double position = static_cast<double>(lastPosition);
  // Shifts both ends by the overshoot, keeping the width: with a window of 0 to 60, position 61
  // gives 1 to 61. Points of a shorter series lie inside the window and move nothing.
  if (position > followTime_.upper) followTime_ += position - followTime_.upper;
}

QCPRange LiveChart::ValueAxisRange() const {
  const auto [largest, smallest] = ChartValueRange();
  const bool anyValue = std::any_of(series_.begin(), series_.end(),
                                    [](const auto& series) { return !series->history.All().Empty(); });
  if (options_.LeftAxisAuto && anyValue) {
    // Room for a whole pointer at each end, however wide the range of values.
    const double rows = std::max(1, axisRect()->height() - 2 * kPointerSize);
    // With values from 0 to 100 and 200 rows the margin is 100 * 7 / 200 = 3.5, so the axis runs
    // from -3.5 to 103.5. For 20 to 22 that sum gives 0.07 and kAutoMargin wins, which also keeps
    // equal values from making an axis of no height.
    const double margin = std::max(kAutoMargin, (largest - smallest) * kPointerSize / rows);
    return {smallest - margin, largest + margin};
  }
  return {options_.LeftAxisMin - kFixedMargin, options_.LeftAxisMax + kFixedMargin};
}

std::pair<double, double> LiveChart::ChartValueRange() const {
  ValueExtent extent;
  for (const auto& series : series_)
    extent.Add(series->history.All());
  return extent.Empty() ? std::pair{0.0, 0.0} : std::pair{extent.high, extent.low};
}

// Times come from the series with the most points, as it reaches furthest along the axis.
// Negative, fractional and not yet reached positions get empty text: with 10 readings, position 9
// has a label and 10 has none.
QString LiveChart::TimeLabel(double position) const {
  const auto longest = std::max_element(series_.begin(), series_.end(), [](const auto& a, const auto& b) {
    return a->history.Count() < b->history.Count();
  });
  if (longest == series_.end() || position < 0 || position != std::floor(position)) return {};
  const SeriesHistory& history = (*longest)->history;
  const auto index = static_cast<size_t>(position);
  return index < history.Count() ? QString::fromStdString(FormatDateTime("hh:nn:ss", history.Time(index)))
                                 : QString();
}

void LiveChart::ScheduleRefresh() {
  // A running timer is not restarted; otherwise a steady stream of points could put the drawing
  // off without end.
  if (!batch_.isActive()) batch_.start();
}

void LiveChart::Refresh() {
  // A direct call, as from ZoomStep, also covers what the pending batch would have drawn.
  batch_.stop();
  const QCPRange view = xAxis->range();
  // One point beyond each end, so that the lines reach the edges.
  const size_t first = view.lower < 1 ? 0 : static_cast<size_t>(view.lower) - 1;
  const size_t last = view.upper < 0 ? 0 : static_cast<size_t>(view.upper) + 2;
  const int columns = std::max(1, axisRect()->width());
  bool anyDense = false;
  for (auto& series : series_) {
    // Many points a pixel make a band of lows and highs: a thin plain pen draws it alike and far faster,
    // and sparser pointers keep it readable.
    const bool dense = series->history.Reduce(first, last, static_cast<size_t>(columns), samples_);
    anyDense = anyDense || dense;
    series->graph->setPen(QPen(series->graph->pen().color(), dense ? 1 : kLineWidth));
    series->graph->setAntialiased(!dense);
    feed_.resize(static_cast<qsizetype>(samples_.size()));
    std::transform(samples_.begin(), samples_.end(), feed_.begin(),
                   [](const ChartSample& sample) { return QCPGraphData(sample.position, sample.value); });
    // `true` tells the plot that the points are already sorted and skips its own sort, so samples_
    // must come in ascending position.
    series->graph->data()->set(feed_, true);
    const int room = std::max(1, columns / (dense ? kPixelsPerDensePointer : kPixelsPerPointer));
    const int shown = static_cast<int>(samples_.size());
    // The skip is the number of points without a pointer between two with one. At 900 columns
    // there is room for 900 / 8 = 112 pointers, so 500 points give 500 / 112 - 1 = 3 and every
    // fourth point is marked.
    series->graph->setScatterSkip(shown > room ? shown / room - 1 : 0);
  }
  // A thick line is quickest segment by segment, a thin one as one polyline.
  setPlottingHint(QCP::phFastPolylines, !anyDense);
  // One label for each 90 pixels, so 900 columns ask for about 10 ticks, and never fewer than 2.
  ticker_->setTickCount(std::max(2, columns / kPixelsPerLabel));
  replot();
}

void LiveChart::RebuildLegend() {
  // Deletes the entries but not their graphs. They are then added again from the newest series to
  // the oldest.
  legend->clearItems();
  for (auto series = series_.rbegin(); series != series_.rend(); ++series)
    legend->addItem(new QCPPlottableLegendItem(legend, (*series)->graph));
  ShowLegend();
}

void LiveChart::ShowLegend() {
  // An empty legend would stand as a stray frame under the chart.
  legend->setVisible(options_.LegendVisible && !series_.empty());
}

void LiveChart::ShowPointBalloon(QCPAbstractPlottable* plottable, int dataIndex, QMouseEvent* event) {
  auto* graph = qobject_cast<QCPGraph*>(plottable);
  if (!graph || dataIndex < 0 || dataIndex >= graph->dataCount()) return;
  // dataIndex counts the reduced points now in the graph, not the readings in the history, so the
  // value must be read from the graph.
  const double value = graph->data()->at(dataIndex)->value;
  if (std::isnan(value)) return;
  const QString title = Text(Msg::Sensor) + " \"" + graph->name() + "\"";
  const QString text =
      Text(Msg::Temperature) + ": " + QString::fromStdString(FormatTemperature(unit_, 3, value));
  // The balloon opens towards the middle of the chart.
  const QPoint at = event->position().toPoint();
  const auto arrow = at.x() <= width() / 2 ? Balloon::Arrow::TopLeft : Balloon::Arrow::TopRight;
  Balloon::Show(mapToGlobal(at), title, text, arrow, 1500, this);
}

void LiveChart::ShowLegendMenu(QCPAbstractLegendItem* item, QMouseEvent* event) {
  // A click on the legend beside its entries arrives with a null item; the cast then yields null
  // and nothing is emitted.
  if (auto* entry = qobject_cast<QCPPlottableLegendItem*>(item))
    emit legendClicked(entry->plottable()->name(), event->globalPosition().toPoint() - QPoint(5, 5));
}

// Dragging down and to the right zooms into the dragged area; any other drag undoes the zoom.
void LiveChart::ZoomTo(const QRect& area) {
  if (area.width() < 0 || area.height() < 0) {
    Unzoom();
    return;
  }
  // A drag under 3 pixels either way, such as an unsteady click, leaves the view and following_ as
  // they were.
  if (area.width() < 3 || area.height() < 3) return;
  following_ = false;
  // Pixel rows count downwards, so the bottom edge of the area gives the lower value.
  AnimateTo(QCPRange(xAxis->pixelToCoord(area.left()), xAxis->pixelToCoord(area.right())),
            QCPRange(yAxis->pixelToCoord(area.bottom()), yAxis->pixelToCoord(area.top())));
}

// followTime_ moved on during the zoom, so the view returns to the newest readings, not to where
// the zoom began.
void LiveChart::Unzoom() {
  following_ = true;
  AnimateTo(followTime_, ValueAxisRange());
}

void LiveChart::AnimateTo(QCPRange time, QCPRange value) {
  // Starts from the ranges now on screen, so a zoom begun during another one carries on from there
  // without a jump.
  zoomFromTime_ = xAxis->range();
  zoomFromValue_ = yAxis->range();
  zoomToTime_ = time;
  zoomToValue_ = value;
  zoomStep_ = 0;
  zoomSteps_.start();
  // The first step runs at once; the timer brings the rest.
  ZoomStep();
}

void LiveChart::ZoomStep() {
  ++zoomStep_;
  // t takes the values 1/3, 2/3 and 1, so a lower end going from 0 to 30 passes 10 and 20 on the
  // way.
  const double t = static_cast<double>(zoomStep_) / kZoomSteps;
  const auto blend = [t](QCPRange from, QCPRange to) {
    return QCPRange(from.lower + (to.lower - from.lower) * t, from.upper + (to.upper - from.upper) * t);
  };
  xAxis->setRange(blend(zoomFromTime_, zoomToTime_));
  yAxis->setRange(blend(zoomFromValue_, zoomToValue_));
  if (zoomStep_ >= kZoomSteps) zoomSteps_.stop();
  // Each step changes the visible range, and the graphs hold points for the previous one, so they
  // must be filled again.
  Refresh();
}

}  // namespace fw
