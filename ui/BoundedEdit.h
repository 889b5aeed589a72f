#pragma once
// A numeric field with bounds, checked when the operator leaves it: a value outside them, or a text that
// is no number, raises boundsError with the typed text; the field then takes the focus back with its text
// selected, as after the warning box its owner shows.

#include <QLineEdit>
#include <optional>

namespace fw {

class BoundedEdit : public QLineEdit {
  Q_OBJECT
 public:
  // `decimals` 0 makes an integer field.
  BoundedEdit(double minimum, double maximum, int decimals, QWidget* parent = nullptr);

  double Minimum() const { return minimum_; }
  double Maximum() const { return maximum_; }
  void SetValue(double value);
  // The typed number, in or out of bounds; none when the text is no number of this field's kind.
  std::optional<double> Number() const;
  bool InBounds() const;
  // What leaving the field does: true when in bounds, else boundsError and the focus back here.
  bool CheckBounds();

 signals:
  void boundsError(const QString& text);

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  double minimum_;
  double maximum_;
  int decimals_;
  bool checking_ = false;  // the warning box takes the focus while the field is being checked
};

}  // namespace fw
