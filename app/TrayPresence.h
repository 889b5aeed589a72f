#pragma once
// The tray icon (TrIcon): a picture of the shared image list, or the tray sensor's reading as LED digits
// (LIcon); its hint; the tray pop-up menu; a middle click that lists the sensors concerned in a balloon
// (TrIconClick) and a double click that hides the main window to the tray or brings it back.

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <functional>
#include <vector>

#include "app/LedIcon.h"
#include "station/Messages.h"
#include "station/StationView.h"

class QMenu;
class QWidget;

namespace fw {

// One sensor as the balloon lists it.
struct BalloonSensor {
  QString name;
  int alarmState;
  QString reading;    // with 3 decimals
  QString high, low;  // limits with 3 decimals
};

// The balloon's title and lines for the tray picture shown: errors (1), high alarms (23), low alarms (24),
// else every normal reading.
struct TrayBalloon {
  QString title;
  QString text;
};
TrayBalloon TrayBalloonText(TrayLook look, const QString& now, const std::vector<BalloonSensor>& sensors,
                            const std::function<QString(Msg message)>& message);

class TrayPresence : public QObject {
  Q_OBJECT
 public:
  TrayPresence(QWidget* window, QMenu* menu);

  void SetPicture(TrayLook look);
  TrayLook Picture() const { return look_; }
  void ShowDigits(double value, const QColor& colour);
  void SetHint(const QString& hint);
  QString Hint() const { return tray_.toolTip(); }
  void Show();
  bool Visible() const { return tray_.isVisible(); }
  const TLedIcon& LIcon() const { return led_; }

  // A window that goes to the tray with the main window and comes back with it when it was up and
  // `wanted` still holds (it may have lost its reason to be up meanwhile, e.g. monitoring stopped).
  void AddCompanion(QWidget* companion, std::function<bool()> wanted = {});

  // Hiding to the tray: no window and no taskbar button; the tray icon stays.
  void HideToTray();
  void BringBack();

 signals:
  void middleClicked(QPoint at);

 private:
  struct Companion {
    QPointer<QWidget> widget;
    std::function<bool()> wanted;
    bool wasUp = false;
  };

  QWidget* window_;
  std::vector<Companion> companions_;
  QSystemTrayIcon tray_;
  TLedIcon led_;
  TrayLook look_ = TrayLook::NoSensors;
};

}  // namespace fw
