#pragma once
// The options dialog's page "OWFS": whether OWFS clients may read the station's sensors over owserver's
// protocol, and the address and port the station listens on.

#include <QWidget>

#include "station/OwServerSettings.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace fw {

class StationTexts;

// The help topic of the page.
inline constexpr int kHelpOwServerPage = 33;

class OwServerPage : public QWidget {
  Q_OBJECT
 public:
  explicit OwServerPage(QWidget* parent = nullptr);

  void Translate(const StationTexts& texts);
  void Load(const OwServerKeys& keys);
  void Store(OwServerKeys& keys) const;

 private:
  void EnabledChange();

  QCheckBox* enabled_;
  QLineEdit* address_;
  QSpinBox* port_;
};

}  // namespace fw
