#include "app/Balloon.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace fw {
namespace {

constexpr int kArrowHeight = 10, kArrowInset = 14, kPadding = 8;

QFont TitleFont(QFont font) {
  font.setBold(true);
  return font;
}

}  // namespace

Balloon::Balloon(const QString& title, const QString& text, Arrow arrow, QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint), title_(title), text_(text), arrow_(arrow) {
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_TranslucentBackground);
  const QFontMetrics titleMetrics(TitleFont(font())), textMetrics(font());
  const QRect titleBox = titleMetrics.boundingRect(QRect(0, 0, 600, 600), Qt::TextWordWrap, title_);
  const QRect textBox = textMetrics.boundingRect(QRect(0, 0, 600, 600), 0, text_);
  const int width = std::max({titleBox.width(), textBox.width(), 2 * kArrowInset}) + 2 * kPadding;
  const int height = titleBox.height() + (text_.isEmpty() ? 0 : textBox.height() + 4) + 2 * kPadding;
  resize(width + 1, height + kArrowHeight + 1);
}

Balloon* Balloon::Show(QPoint tip, const QString& title, const QString& text, Arrow arrow, int ms,
                       QWidget* parent) {
  auto* balloon = new Balloon(title, text, arrow, parent);
  const int tipX = arrow == Arrow::TopLeft ? kArrowInset : balloon->width() - 1 - kArrowInset;
  balloon->move(tip - QPoint(tipX, 0));
  balloon->show();
  QTimer::singleShot(ms, balloon, &QWidget::close);
  return balloon;
}

QRect Balloon::BodyRect() const {
  return QRect(0, kArrowHeight, width() - 1, height() - 1 - kArrowHeight);
}

void Balloon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRect body = BodyRect();
  const int tipX = arrow_ == Arrow::TopLeft ? kArrowInset : width() - 1 - kArrowInset;
  const int inward = arrow_ == Arrow::TopLeft ? 12 : -12;
  QPainterPath shape;
  shape.addRoundedRect(body, 6, 6);
  QPainterPath arrow;
  arrow.moveTo(tipX, 0);
  arrow.lineTo(tipX, body.top() + 1);
  arrow.lineTo(tipX + inward, body.top() + 1);
  arrow.closeSubpath();
  shape = shape.united(arrow);
  painter.setPen(QPen(palette().color(QPalette::ToolTipText), 1));
  painter.setBrush(palette().color(QPalette::ToolTipBase));
  painter.drawPath(shape);

  const QRect inner = body.adjusted(kPadding, kPadding, -kPadding, -kPadding);
  painter.setFont(TitleFont(font()));
  QRect used;
  painter.drawText(inner, Qt::TextWordWrap, title_, &used);
  painter.setFont(font());
  painter.drawText(inner.adjusted(0, used.height() + 4, 0, 0), 0, text_);
}

void Balloon::mousePressEvent(QMouseEvent*) {
  close();
}

}  // namespace fw
