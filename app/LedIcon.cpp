#include "app/LedIcon.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace fw {
namespace {

// Each digit is one open line through these points, relative to its origin (x right, y down).
const std::array<QPolygon, 10> kDigitLines = {
    QPolygon({{0, 0}, {0, 15}, {3, 15}, {3, 0}, {0, 0}}),
    QPolygon({{0, 1}, {3, 1}, {3, 0}, {3, 16}}),
    QPolygon({{0, 0}, {3, 0}, {3, 7}, {0, 7}, {0, 15}, {4, 15}}),
    QPolygon({{0, 0}, {3, 0}, {3, 7}, {0, 7}, {3, 7}, {3, 15}, {-1, 15}}),
    QPolygon({{0, 0}, {0, 7}, {3, 7}, {3, 0}, {3, 16}}),
    QPolygon({{3, 0}, {0, 0}, {0, 7}, {3, 7}, {3, 15}, {-1, 15}}),
    QPolygon({{3, 0}, {0, 0}, {0, 15}, {3, 15}, {3, 7}, {0, 7}}),
    QPolygon({{0, 0}, {3, 0}, {3, 7}, {0, 10}, {0, 16}}),
    QPolygon({{0, 0}, {3, 0}, {3, 15}, {0, 15}, {0, 7}, {3, 7}, {0, 7}, {0, 0}}),
    QPolygon({{0, 0}, {3, 0}, {3, 15}, {0, 15}, {3, 15}, {3, 7}, {0, 7}, {0, 0}}),
};
const QPolygon kMinus({{0, 12}, {3, 12}});
const QPolygon kPoint({{16, 19}, {17, 19}, {17, 20}, {16, 20}, {16, 19}});

constexpr QPoint kFirstOrigin(5, 5), kSecondOrigin(11, 5), kLastOriginAfterPoint(20, 5), kLastOrigin(17, 5);

// Open lines the way the classic line-to drawing leaves them: the end point itself is not set.
void DrawOpenLine(QPainter& work, const QPolygon& line, QPoint origin) {
  for (int i = 1; i < line.size(); ++i) {
    const QPoint from = line[i - 1] + origin, to = line[i] + origin;
    if (from == to) continue;
    const QPoint step((to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
    for (QPoint p = from; p != to; p += step)  // the font has straight and 45-degree steps only
      work.drawPoint(p);
  }
}

// Scaling thins the one-pixel lines to two thirds of a pixel; their cover is strengthened again so that the
// digits stay legible on any tray.
QImage ScaleDown(const QImage& work) {
  QImage small =
      work.scaled(TLedIcon::kIconSize, TLedIcon::kIconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
          .convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < small.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(small.scanLine(y));
    for (int x = 0; x < small.width(); ++x)
      line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), std::min(255, qAlpha(line[x]) * 3 / 2));
  }
  return small;
}

}  // namespace

std::vector<LedMark> LedMarks(double value, bool leadZero) {
  const double magnitude = std::fabs(value);
  const bool whole = magnitude >= 100;
  const double shown = whole ? magnitude : magnitude * 10;
  // A reading such as 1.1 is 10.999... in binary; the nudge keeps its tenth.
  const long n = static_cast<long>(shown + 1e-9);
  const int first = static_cast<int>(n / 100 % 10), second = static_cast<int>(n % 100 / 10),
            last = static_cast<int>(n % 10);

  std::vector<LedMark> marks;
  if (value < 0) marks.push_back({LedMark::Minus});
  if (!whole && value != 0) marks.push_back({LedMark::Point});
  if (first > 0 || leadZero) marks.push_back({LedMark::Digit, first, kFirstOrigin});
  marks.push_back({LedMark::Digit, second, kSecondOrigin});
  if (value != 0) marks.push_back({LedMark::Digit, last, whole ? kLastOrigin : kLastOriginAfterPoint});
  return marks;
}

void TLedIcon::DrawDigit(int digit, QPoint origin, QPainter& work) {
  DrawOpenLine(work, kDigitLines.at(static_cast<size_t>(digit)), origin);
}

QImage TLedIcon::DrawWork(double value) const {
  QImage work(kWorkSize, kWorkSize, QImage::Format_ARGB32_Premultiplied);
  work.fill(Qt::transparent);
  QPainter painter(&work);
  painter.setPen(QPen(LedColor, 1));
  for (const LedMark& mark : LedMarks(value, LeadZero)) {
    switch (mark.kind) {
      case LedMark::Minus:
        DrawOpenLine(painter, kMinus, {});
        break;
      case LedMark::Point:
        DrawOpenLine(painter, kPoint, {});
        break;
      case LedMark::Digit:
        DrawDigit(mark.digit, mark.origin, painter);
        break;
    }
  }
  return work;
}

void TLedIcon::DrawValue(QImage& target, double value) const {
  target = ScaleDown(DrawWork(value));
}

TLedIcon::Icon TLedIcon::Draw(double value) const {
  Icon icon{{}, DrawWork(value)};
  icon.small = ScaleDown(icon.work);
  return icon;
}

bool TLedIcon::AddValue(double value) {
  if (std::fabs(value) > kLargest) return false;
  icons_.push_back(Draw(value));
  return true;
}

bool TLedIcon::ReplaceValue(int index, double value) {
  if (std::fabs(value) > kLargest || index < 0 || index >= IconCount()) return false;
  icons_[static_cast<size_t>(index)] = Draw(value);
  return true;
}

QImage TLedIcon::Picture(int index) const {
  return index >= 0 && index < IconCount() ? icons_[static_cast<size_t>(index)].small : QImage();
}

QIcon TLedIcon::GetIcon(int index) const {
  if (index < 0 || index >= IconCount()) return {};
  const Icon& icon = icons_[static_cast<size_t>(index)];
  QIcon result;
  result.addPixmap(QPixmap::fromImage(icon.small));
  result.addPixmap(QPixmap::fromImage(icon.work));
  return result;
}

}  // namespace fw
