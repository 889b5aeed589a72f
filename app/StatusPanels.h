#pragma once
// The main window's status bar (StBar): seven panels left to right (the activity light, adapter, port,
// sensor count, the clock or the read gauge, conversion time, the event line) and the single simple
// panel that replaces them during a session start and after a session error.

#include <QObject>
#include <QTimer>
#include <array>

#include "station/StationView.h"

class QLabel;
class QProgressBar;
class QStackedWidget;
class QStatusBar;

namespace fw {

class StatusPanels : public QObject {
  Q_OBJECT
 public:
  static constexpr std::array<int, 7> kWidths{24, 55, 40, 85, 100, 55, 250};

  explicit StatusPanels(QStatusBar* bar);

  void SetText(TStatusPanel panel, const QString& text);
  QString Text(TStatusPanel panel) const;
  void ShowReadGauge(bool gauge, const QString& hint);
  bool GaugeShown() const;
  void SetReadGauge(int percent);
  int ReadGauge() const;
  void ShowSimplePanel(const QString& text);
  void ShowPanels();
  bool SimplePanelShown() const;
  QString SimpleText() const;
  void SetLed(int picture);
  int Led() const { return led_; }
  // Status BGColor, FontColor and Progress.
  void ApplyColours(const QColor& background, const QColor& text, const QColor& progress);

 private:
  void Tick();

  QStatusBar* bar_;
  std::array<QWidget*, 7> panels_{};
  QLabel* ledLabel_;
  std::array<QLabel*, 7> labels_{};  // the text panels; null for 0 and 4
  QStackedWidget* clockOrGauge_;
  QLabel* clock_;
  QProgressBar* gauge_;
  QLabel* simple_;
  QTimer tick_;
  int led_ = -1;
};

}  // namespace fw
