#include "app/ImageList.h"

#include <QPainter>
#include <array>

namespace fw {
namespace {

constexpr std::array<const char*, img::Count> kShared = {
    "status-normal",   "status-error",     "tray-ready",        "tray-monitoring",    "tray-paused",
    "led-stopped",     "led-reading",      "led-paused",        "action-start",       "action-pause",
    "option-alarm",    "action-stop",      "option-log",        "action-mute",        "action-options",
    "action-manager",  "option-sound",     "action-log-file",   "action-events",      "action-save-chart",
    "action-print",    "action-about",     "action-help",       "tray-high",          "tray-low",
    "action-low-port", "action-high-port", "action-low-switch", "action-high-switch", "led-converting",
    "action-exit",
};
constexpr std::array<const char*, thermo::Count> kThermo = {
    "thermometer", "above-zero", "below-zero", "above-high", "below-low", "off", "error", "zero",
};

QString PicturePath(PictureList list, int number) {
  if (list == PictureList::Shared && number >= 0 && number < img::Count)
    return QStringLiteral(":/icons/images/%1.svg").arg(QLatin1String(kShared[static_cast<size_t>(number)]));
  if (list == PictureList::Thermo && number >= 0 && number < thermo::Count)
    return QStringLiteral(":/icons/thermo/%1.svg").arg(QLatin1String(kThermo[static_cast<size_t>(number)]));
  return {};
}

}  // namespace

int LedPicture(LedState state) {
  switch (state) {
    case LedState::Converting:
      return img::LedConverting;
    case LedState::Reading:
      return img::LedReading;
    case LedState::Paused:
      return img::LedPaused;
    case LedState::Stopped:
      break;
  }
  return img::LedStopped;
}

int TrayPicture(TrayLook look) {
  switch (look) {
    case TrayLook::NoSensors:
      return img::StatusNormal;
    case TrayLook::Error:
      return img::StatusError;
    case TrayLook::Ready:
      return img::TrayReady;
    case TrayLook::Running:
      return img::TrayMonitoring;
    case TrayLook::Paused:
      return img::TrayPaused;
    case TrayLook::High:
      return img::TrayHigh;
    case TrayLook::Low:
      return img::TrayLow;
    case TrayLook::Digits:
      break;
  }
  return -1;
}

QIcon Picture(PictureList list, int number) {
  // Each icon keeps the pixmaps it has rendered, so the lists live as long as the program.
  static std::array<QIcon, img::Count> shared;
  static std::array<QIcon, thermo::Count> thermometer;
  const QString path = PicturePath(list, number);
  if (path.isEmpty()) return {};
  QIcon& icon = list == PictureList::Shared ? shared[static_cast<size_t>(number)]
                                            : thermometer[static_cast<size_t>(number)];
  if (icon.isNull()) icon = QIcon(path);
  return icon;
}

void DrawPicture(QPainter& painter, PictureList list, int number, QPoint at) {
  const QIcon icon = Picture(list, number);
  if (!icon.isNull()) icon.paint(&painter, QRect(at, QSize(16, 16)));
}

}  // namespace fw
