#include "app/StatusPanels.h"

#include <QDateTime>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStatusBar>

#include "app/ImageList.h"

namespace fw {

StatusPanels::StatusPanels(QStatusBar* bar)
    : QObject(bar),
      bar_(bar),
      ledLabel_(new QLabel(bar)),
      clockOrGauge_(new QStackedWidget(bar)),
      clock_(new QLabel(clockOrGauge_)),
      gauge_(new QProgressBar(clockOrGauge_)),
      simple_(new QLabel(bar)) {
  bar->setObjectName("StBar");
  bar->setSizeGripEnabled(true);
  ledLabel_->setAlignment(Qt::AlignCenter);
  clock_->setAlignment(Qt::AlignCenter);
  gauge_->setRange(0, 100);
  gauge_->setTextVisible(false);
  gauge_->setMaximumHeight(14);
  clockOrGauge_->addWidget(clock_);
  clockOrGauge_->addWidget(gauge_);
  for (int i = 0; i < 7; ++i) {
    QWidget* panel = nullptr;
    if (i == spLed) {
      panel = ledLabel_;
    } else if (i == spClock) {
      panel = clockOrGauge_;
    } else {
      labels_[i] = new QLabel(bar);
      labels_[i]->setTextFormat(Qt::PlainText);
      panel = labels_[i];
    }
    panel->setObjectName(QStringLiteral("Panel%1").arg(i));
    if (i == spEvent) {
      panel->setMinimumWidth(kWidths[i]);
      bar->addWidget(panel, 1);
    } else {
      panel->setFixedWidth(kWidths[i]);
      bar->addWidget(panel);
    }
    panels_[i] = panel;
  }
  simple_->setTextFormat(Qt::PlainText);
  simple_->setObjectName("SimplePanel");
  bar->addWidget(simple_, 1);
  simple_->hide();
  connect(&tick_, &QTimer::timeout, this, &StatusPanels::Tick);
  tick_.start(1000);
  Tick();
}

void StatusPanels::SetText(TStatusPanel panel, const QString& text) {
  if (QLabel* label = labels_[panel]) label->setText(text);
}

QString StatusPanels::Text(TStatusPanel panel) const {
  if (panel == spClock) return clock_->text();
  const QLabel* label = labels_[panel];
  return label ? label->text() : QString();
}

void StatusPanels::ShowReadGauge(bool gauge, const QString& hint) {
  gauge_->setValue(0);
  clockOrGauge_->setCurrentWidget(gauge ? static_cast<QWidget*>(gauge_) : clock_);
  clockOrGauge_->setToolTip(hint);
  Tick();
}

bool StatusPanels::GaugeShown() const {
  return clockOrGauge_->currentWidget() == gauge_;
}

void StatusPanels::SetReadGauge(int percent) {
  gauge_->setValue(percent);
}

int StatusPanels::ReadGauge() const {
  return gauge_->value();
}

void StatusPanels::ShowSimplePanel(const QString& text) {
  for (QWidget* panel : panels_)
    panel->hide();
  simple_->setText(text);
  simple_->show();
}

void StatusPanels::ShowPanels() {
  simple_->hide();
  for (QWidget* panel : panels_)
    panel->show();
}

bool StatusPanels::SimplePanelShown() const {
  return !simple_->isHidden();
}

QString StatusPanels::SimpleText() const {
  return simple_->text();
}

void StatusPanels::SetLed(int picture) {
  if (picture == led_) return;
  led_ = picture;
  ledLabel_->setPixmap(Picture(PictureList::Shared, picture).pixmap(16, 16, QIcon::Normal));
}

void StatusPanels::ApplyColours(const QColor& background, const QColor& text, const QColor& progress) {
  bar_->setAutoFillBackground(true);
  QPalette palette = bar_->palette();
  palette.setColor(QPalette::Window, background);
  palette.setColor(QPalette::WindowText, text);
  bar_->setPalette(palette);
  QPalette gaugePalette = gauge_->palette();
  gaugePalette.setColor(QPalette::Highlight, progress);
  gauge_->setPalette(gaugePalette);
}

void StatusPanels::Tick() {
  // Only the clock ticks; while the gauge shows, the timer wakes nothing but this test.
  if (GaugeShown()) return;
  clock_->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
}

}  // namespace fw
