#include "ui/ColourPicker.h"

#include <QColorDialog>
#include <QPixmap>

#include "station/ColourChoices.h"
#include "ui/Colors.h"

namespace fw {
namespace {

QIcon Swatch(int32_t colour) {
  QPixmap pixmap(16, 16);
  pixmap.fill(ColorFromRef(colour));
  return QIcon(pixmap);
}

}  // namespace

ColourPicker::ColourPicker(QWidget* parent) : QComboBox(parent) {
  ChooseOther = [this](int32_t current) -> std::optional<int32_t> {
    const QColor chosen = QColorDialog::getColor(ColorFromRef(current), this);
    if (!chosen.isValid()) return std::nullopt;
    return RefFromColor(chosen);
  };
  for (size_t i = 0; i < names_.size(); ++i)
    names_[i] = QString::fromStdString(CustomColourName(kStandardColours[i]));
  other_ = QStringLiteral("...");
  Fill();
  connect(this, &QComboBox::activated, this, &ColourPicker::Chosen);
}

void ColourPicker::SetNames(const std::array<QString, 16>& standard, const QString& other) {
  names_ = standard;
  other_ = other;
  const int32_t shown = shown_;
  Fill();
  SetColour(shown);
}

QString ColourPicker::DisplayName(int32_t colour) const {
  const int standard = StandardColourIndex(colour);
  return standard >= 0 ? names_[static_cast<size_t>(standard)]
                       : QString::fromStdString(CustomColourName(colour));
}

void ColourPicker::Fill() {
  filling_ = true;
  std::vector<int32_t> custom;
  for (int i = static_cast<int>(kStandardColours.size()); i < count() - 1; ++i)
    custom.push_back(itemData(i).toInt());
  clear();
  for (int32_t colour : kStandardColours)
    addItem(Swatch(colour), DisplayName(colour), colour);
  addItem(other_);
  for (int32_t colour : custom)
    AddCustom(colour);
  filling_ = false;
}

int ColourPicker::AddCustom(int32_t colour) {
  const int at = count() - 1;  // before the item that asks for another colour
  insertItem(at, Swatch(colour), DisplayName(colour), colour);
  return at;
}

void ColourPicker::SetColour(int32_t colour) {
  shown_ = colour;
  int index = findData(colour);
  if (index < 0) index = AddCustom(colour);
  setCurrentIndex(index);
}

int32_t ColourPicker::Colour() const {
  return shown_;
}

void ColourPicker::Chosen(int index) {
  if (filling_) return;
  if (index == count() - 1) {  // another colour
    const std::optional<int32_t> other = ChooseOther(shown_);
    SetColour(other.value_or(shown_));
    if (!other) return;
  } else {
    shown_ = itemData(index).toInt();
  }
  emit colourChosen(shown_);
}

}  // namespace fw
