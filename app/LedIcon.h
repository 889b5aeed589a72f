#pragma once
// TLedIcon: paints a temperature as LED digits into 16 x 16 icons; the tray shows icon 0 when it follows
// a sensor. TMainForm owns one (component LIcon) and sets LedColor before each AddValue/ReplaceValue.

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPoint>
#include <vector>

class QPainter;

namespace fw {

// One mark of a painted value, on the 24 x 24 work picture.
struct LedMark {
  enum Kind { Digit, Minus, Point } kind;
  int digit = 0;  // for Digit
  QPoint origin;  // for Digit
  bool operator==(const LedMark&) const = default;
};

// The marks that paint `value`, in drawing order.
std::vector<LedMark> LedMarks(double value, bool leadZero);

class TLedIcon {
 public:
  static constexpr int kWorkSize = 24;
  static constexpr int kIconSize = 16;
  static constexpr double kLargest = 999;  // larger magnitudes are not painted

  QColor LedColor = Qt::black;
  bool LeadZero = false;

  // Both return false and change nothing for a value beyond kLargest (or a missing icon).
  bool AddValue(double value);
  bool ReplaceValue(int index, double value);
  int IconCount() const { return static_cast<int>(icons_.size()); }
  // The 16 x 16 picture with the sharper work picture beside it for HiDPI trays; null when missing.
  QIcon GetIcon(int index) const;
  QImage Picture(int index) const;

  // Paints onto a transparent work picture and scales it onto the 16 x 16 target; untouched pixels stay
  // transparent (the white of a classic image list mask).
  void DrawValue(QImage& target, double value) const;
  static void DrawDigit(int digit, QPoint origin, QPainter& work);

 private:
  struct Icon {
    QImage small;  // 16 x 16
    QImage work;   // 24 x 24
  };
  Icon Draw(double value) const;
  QImage DrawWork(double value) const;

  std::vector<Icon> icons_;
};

}  // namespace fw
