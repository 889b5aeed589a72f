#pragma once
// A group of choices shown as radio buttons in columns, named "Item0", "Item1", … so that the language
// files reach each of them under the group's name.

#include <QGroupBox>

class QButtonGroup;

namespace fw {

class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  RadioGroup(const char* name, int count, int columns, QWidget* parent = nullptr);

  int Checked() const;  // -1 when none is
  void Check(int item);
  int Count() const;

 signals:
  // The operator chose an item.
  void chosen(int item);

 private:
  QButtonGroup* buttons_;
};

}  // namespace fw
