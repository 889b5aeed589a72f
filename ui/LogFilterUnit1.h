#pragma once
// TLogFilterForm: the modal dialog that edits section "Filter" of the settings file, which decides the
// records the log viewer lists. It reads the section each time it is shown and writes it only on OK.

#include <QDialog>
#include <array>
#include <functional>

#include "base/DateTime.h"
#include "station/SettingsStore.h"
#include "station/StationTexts.h"

class QCheckBox;
class QDateTimeEdit;
class QLineEdit;

namespace fw {

class TLogFilterForm : public QDialog {
  Q_OBJECT
 public:
  TLogFilterForm(const SettingsStore& store, const StationTexts& texts, std::function<TDateTime()> clock,
                 QWidget* parent = nullptr);

  void Translate();
  // Controls from the settings file.
  void Load();
  void done(int result) override;

  QCheckBox* OptionBox(int option) const { return boxes_[static_cast<size_t>(option)]; }
  // Pickers: MinDate, MaxDate, MinTime, MaxTime.
  QDateTimeEdit* Picker(int index) const { return pickers_[static_cast<size_t>(index)]; }
  QLineEdit* NameEdit() const { return name_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  const SettingsStore& store_;
  const StationTexts& texts_;
  std::function<TDateTime()> clock_;
  LogFilterSettings filter_;
  std::array<QCheckBox*, 6> boxes_{};
  std::array<QDateTimeEdit*, 4> pickers_{};
  std::array<TDateTime*, 4> limits_{};
  QLineEdit* name_;
};

}  // namespace fw
