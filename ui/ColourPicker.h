#pragma once
// A colour picker: the standard named colours, the custom colours met so far (named "$" and eight
// hexadecimal digits), and a last item that asks for another colour. Values as the settings hold them.

#include <QComboBox>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace fw {

class ColourPicker : public QComboBox {
  Q_OBJECT
 public:
  explicit ColourPicker(QWidget* parent = nullptr);

  // The names of the standard colours and the text of the item that asks for another colour.
  void SetNames(const std::array<QString, 16>& standard, const QString& other);
  // Shows the colour, listing it as a custom one when it is not standard; no colourChosen.
  void SetColour(int32_t colour);
  int32_t Colour() const;
  // ColorBox1GetDisplayName: the colour's name as the list shows it.
  QString DisplayName(int32_t colour) const;

  // Asks the operator for another colour, starting from the current one; tests replace it.
  std::function<std::optional<int32_t>(int32_t current)> ChooseOther;

 signals:
  // The operator chose a colour.
  void colourChosen(int32_t colour);

 private:
  void Fill();
  void Chosen(int index);
  int AddCustom(int32_t colour);

  std::array<QString, 16> names_;
  QString other_;
  int32_t shown_ = 0;
  bool filling_ = false;
};

}  // namespace fw
