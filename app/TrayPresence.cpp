#include "app/TrayPresence.h"

#include <QCursor>
#include <QMenu>
#include <QWidget>

#include "app/ImageList.h"
#include "station/StationView.h"

namespace fw {

TrayBalloon TrayBalloonText(TrayLook look, const QString& now, const std::vector<BalloonSensor>& sensors,
                            const std::function<QString(Msg)>& message) {
  QString heading;
  int listed = atNormal;
  switch (look) {
    case TrayLook::Error:
      heading = message(Msg::SensorOrNetworkError);
      listed = atError;
      break;
    case TrayLook::High:
      heading = message(Msg::AlarmHigh);
      listed = atHigh;
      break;
    case TrayLook::Low:
      heading = message(Msg::AlarmLow);
      listed = atLow;
      break;
    default:
      heading = message(Msg::Temperature);
  }
  TrayBalloon balloon{now + "\r" + heading + ":", {}};
  QStringList lines;
  for (const BalloonSensor& sensor : sensors) {
    if (sensor.alarmState != listed) continue;
    QString line = "\"" + sensor.name + "\" : " + sensor.reading;
    if (listed == atHigh) line += ">" + sensor.high;
    if (listed == atLow) line += "<" + sensor.low;
    lines << line;
  }
  balloon.text = lines.join('\n');
  return balloon;
}

TrayPresence::TrayPresence(QWidget* window, QMenu* menu) : QObject(window), window_(window) {
  tray_.setContextMenu(menu);
  connect(&tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::MiddleClick) emit middleClicked(QCursor::pos());
    if (reason == QSystemTrayIcon::DoubleClick) window_->isVisible() ? HideToTray() : BringBack();
  });
}

void TrayPresence::SetPicture(TrayLook look) {
  look_ = look;
  if (look != TrayLook::Digits) tray_.setIcon(fw::Picture(PictureList::Shared, TrayPicture(look)));
}

void TrayPresence::ShowDigits(double value, const QColor& colour) {
  look_ = TrayLook::Digits;
  led_.LedColor = colour;
  const bool painted = led_.IconCount() == 0 ? led_.AddValue(value) : led_.ReplaceValue(0, value);
  // A value too large to paint keeps the previous digits.
  if (painted || led_.IconCount() > 0) tray_.setIcon(led_.GetIcon(0));
}

void TrayPresence::SetHint(const QString& hint) {
  tray_.setToolTip(hint);
}

void TrayPresence::Show() {
  tray_.show();
}

void TrayPresence::AddCompanion(QWidget* companion, std::function<bool()> wanted) {
  companions_.push_back({companion, std::move(wanted)});
}

void TrayPresence::HideToTray() {
  const bool windowUp = window_->isVisible();  // hidden already: what was up is remembered
  for (Companion& companion : companions_) {
    if (!companion.widget) continue;
    if (windowUp) companion.wasUp = companion.widget->isVisible();
    companion.widget->hide();
  }
  window_->hide();
}

void TrayPresence::BringBack() {
  window_->showNormal();
  window_->raise();
  window_->activateWindow();
  for (Companion& companion : companions_) {
    if (companion.widget && companion.wasUp && (!companion.wanted || companion.wanted()))
      companion.widget->show();
    companion.wasUp = false;
  }
}

}  // namespace fw
