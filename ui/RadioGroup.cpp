#include "ui/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace fw {

RadioGroup::RadioGroup(const char* name, int count, int columns, QWidget* parent)
    : QGroupBox(parent), buttons_(new QButtonGroup(this)) {
  setObjectName(QLatin1String(name));
  auto* grid = new QGridLayout(this);
  const int rows = (count + columns - 1) / columns;
  for (int i = 0; i < count; ++i) {
    auto* button = new QRadioButton(this);
    button->setObjectName(QStringLiteral("Item%1").arg(i));
    buttons_->addButton(button, i);
    grid->addWidget(button, i % rows, i / rows);  // filled column by column
  }
  connect(buttons_, &QButtonGroup::idClicked, this, &RadioGroup::chosen);
}

int RadioGroup::Checked() const {
  return buttons_->checkedId();
}

void RadioGroup::Check(int item) {
  if (QAbstractButton* button = buttons_->button(item)) button->setChecked(true);
}

int RadioGroup::Count() const {
  return static_cast<int>(buttons_->buttons().size());
}

}  // namespace fw
