#include "ui/BoundedEdit.h"

#include <QFocusEvent>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <cmath>

#include "base/Format.h"

namespace fw {

BoundedEdit::BoundedEdit(double minimum, double maximum, int decimals, QWidget* parent)
    : QLineEdit(parent), minimum_(minimum), maximum_(maximum), decimals_(decimals) {
  // Only what can become a number is typed; whether it fits is told on leaving.
  const QString pattern = decimals > 0 ? QStringLiteral("-?\\d*([.,]\\d*)?") : QStringLiteral("-?\\d*");
  setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
}

void BoundedEdit::SetValue(double value) {
  setText(QString::fromStdString(FormatFixed(value, decimals_)));
}

std::optional<double> BoundedEdit::Number() const {
  QString typed = text().trimmed();
  typed.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double value = QLocale::c().toDouble(typed, &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  if (decimals_ == 0 && value != std::trunc(value)) return std::nullopt;
  return value;
}

bool BoundedEdit::InBounds() const {
  const std::optional<double> value = Number();
  return value && *value >= minimum_ && *value <= maximum_;
}

bool BoundedEdit::CheckBounds() {
  if (InBounds() || checking_) return true;
  checking_ = true;
  emit boundsError(text());
  setFocus(Qt::OtherFocusReason);
  selectAll();
  checking_ = false;
  return false;
}

void BoundedEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Closing the window takes the focus too; the dialog checks its fields itself on OK.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason &&
      isVisible())
    CheckBounds();
}

}  // namespace fw
