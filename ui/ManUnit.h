#pragma once
// TManagerForm: the modal sensor manager. A tree of the three banks on the left (renamed in place), the
// page of the selected device on the right, and the toolbar's search, delete, clear and add-port commands.
// It works on the banks the station lends it while it is open, through the core's SensorManager, so every
// applied change is live at once; saving the lists is the station's business at close.

#include <QDialog>
#include <QMessageBox>
#include <functional>

#include "station/SensorManager.h"
#include "station/StationTexts.h"
#include "station/ThermometerSettings.h"
#include "ui/ManagerPages.h"

class QAction;
class QProgressDialog;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace fw {

// Help topics of the pages.
inline constexpr int kHelpManager = 19;
inline constexpr int kHelpThermometerPage = 20;
inline constexpr int kHelpSwitchPage = 21;
inline constexpr int kHelpPortPage = 27;

class TManagerForm : public QDialog {
  Q_OBJECT
 public:
  explicit TManagerForm(const StationTexts& texts, QWidget* parent = nullptr);
  ~TManagerForm() override;

  // How the dialog puts a message box to the operator; tests replace it.
  std::function<void(QMessageBox::Icon icon, const QString& text)> ShowMessage;
  // How it asks before a change that loses what the operator set up: true to go ahead.
  std::function<bool(const QString& text)> AskBeforeLoss;
  std::function<void(int topic)> ShowHelp;

  // The window's captions were just translated: the texts the code sets itself follow.
  void Translated();
  // Modal, without a loop of its own, on the banks of `manager` until the operator closes it; then
  // `closed`, and the banks are the station's again.
  void Open(SensorManager& manager, std::function<void()> closed);

  QTreeWidget* SensView() const { return tree_; }
  const ManagerPages& Pages() const { return pages_; }
  QAction* Action(const char* name) const;
  int HelpTopic() const { return helpTopic_; }
  // The device of the selected node; null for a group or nothing.
  TSensorInfo* Selected() const;
  // Selects the node of a device (or clears the selection for null) and shows its page.
  void Select(TSensorInfo* record);

  void RecreateTree(bool focus);
  void ChangeState();
  void RenameObjectExecute();
  void DeleteObjectExecute();
  void ClearAllExecute();
  void SearchObjectExecute();
  void AddPortExecute();
  // False when a field's value was refused (the message shown, the field given back its value).
  bool ApplyBtnClick();
  void OkBtnClick();
  void SwitchClick();
  void BitsClick(int bit);
  void InvertValueClick();
  // Leaving the address field: false when the typed address is taken or reserved.
  bool AdrPortExit();
  // Leaving a limit or bit field: false when its value was out of bounds.
  bool LimitExit(bool maximum);
  bool BitExit(bool maximum);

 signals:
  // The search has come this far; a test may cancel it here.
  void searchProgress(int thermometers, int switches);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildToolbar(QWidget* parent);
  QTreeWidgetItem* Group(DeviceKind kind) const;
  QString EditedName(TSensorInfo* record, const QString& typed);
  void ShowPage(QWidget* page);
  bool ReadSensor();
  bool TempApplyClick(bool fromOk);
  void RecreateCombo();
  // Each output's entry names the thermometer that has it, where another one has it.
  void ShowOutputOwners(const TSensorInfo& record);
  // False when an output the operator chose belongs to another thermometer and was not given up.
  bool OutputsTaken(const TSensorInfo& record, const ThermometerSettings& settings);
  void ChangeComboState(bool maximum);
  void ReadSwitch();
  void ReadPort();
  void ShowPortValue();
  bool WritePort();
  std::optional<ThermometerSettings> TypedSettings();
  const OutputControls& Output(bool maximum) const;
  QString Text(Msg message) const;
  // The manager lent with the banks; using it while none is lent stops the program.
  SensorManager& Lent() const;

  const StationTexts& texts_;
  SensorManager* lent_ = nullptr;
  QTreeWidget* tree_;
  ManagerPages pages_;
  QPushButton* okButton_;
  QPushButton* applyButton_;
  QPushButton* helpButton_;
  std::vector<QAction*> actions_;
  ThermometerSettings shown_;  // the selected thermometer's settings as last read
  int helpTopic_ = kHelpManager;
  bool checking_ = false;  // a bounds message is up: leaving the field again must not repeat it
};

}  // namespace fw
