/*
 * Drives the sensor manager dialog: a tree of thermometers, switches and ports on the left and, on
 * the right, a stack of pages for the selected device. Tree nodes and combo entries carry pointers
 * to records that the banks own, so the tree is rebuilt after the banks gain or lose records. A
 * change of selection goes through ChangeState, which reads the record into its page; Apply and OK
 * check the typed values, write them and read the page again. Open lends the banks and closing
 * takes them back, so code that reaches them through Lent must run in between. Switch and port bit
 * buttons act at once, without Apply.
 */
#include "ui/ManUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "station/ManagerTexts.h"
#include "station/ManualOutputs.h"
#include "station/WindowTexts.h"
#include "ui/Notice.h"
#include "ui/Questions.h"

namespace fw {
namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// An empty QVariant converts to 0, so a group node, which has no UserRole data, yields null. That
// is how group nodes are told from devices.
TSensorInfo* RecordOf(const QVariant& data) {
  return reinterpret_cast<TSensorInfo*>(data.value<quintptr>());
}

// The pointer travels as an integer, which lets findData compare entries by value. A null record
// becomes 0 and marks the "none" entry of the output combos.
QVariant DataOf(TSensorInfo* record) {
  return QVariant::fromValue(reinterpret_cast<quintptr>(record));
}

// In-place renaming: the typed name goes through the manager's rules, and the node shows the name the
// device has afterwards.
class NameDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Both callbacks are called without a test, and an empty std::function throws, so they must be
  // set before the first edit.
  std::function<void()> started;
  std::function<QString(TSensorInfo*, const QString&)> edited;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* editor = new QLineEdit(parent);
    editor->setMaxLength(static_cast<int>(kMaxNameLength));
    started();
    return editor;
  }
  // The model gets what `edited` returns, not the typed text, so a name that was refused does not
  // stay in the tree.
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    model->setData(index,
                   edited(RecordOf(index.data(Qt::UserRole)), static_cast<QLineEdit*>(editor)->text()));
  }
};

struct ToolAction {
  const char* name;
  QKeySequence shortcut;
};
// BuildToolbar joins this table to its handlers by index, so the two must keep the same order. A
// name also serves as the action's object name, as the key for Action() and, with ".Caption"
// added, as the key of its caption.
const ToolAction kActions[] = {{"RenameObject", Qt::Key_F4},
                               {"DeleteObject", Qt::Key_F8},
                               {"ClearAll", Qt::CTRL | Qt::Key_F8},
                               {"SearchObject", Qt::Key_F3},
                               {"AddPort", Qt::Key_F7}};

void SetLed(QLabel* led, const char* colour) {
  led->setStyleSheet(QStringLiteral("background-color: %1;").arg(QLatin1String(colour)));
}

}  // namespace

TManagerForm::TManagerForm(const StationTexts& texts, QWidget* parent)
    : QDialog(parent),
      texts_(texts),
      tree_(new QTreeWidget(this)),
      pages_(BuildManagerPages(this)),
      okButton_(new QPushButton(QString::fromUtf8(ManagerCaption("OkBtn.Caption")), this)),
      applyButton_(new QPushButton(QString::fromUtf8(ManagerCaption("ApplyBtn.Caption")), this)),
      helpButton_(new QPushButton(QString::fromUtf8(ManagerCaption("HelpBtn.Caption")), this)) {
  setObjectName("ManagerForm");
  setWindowTitle(QString::fromUtf8(ManagerCaption("Caption")));
  resize(640, 440);
  ShowMessage = [this](QMessageBox::Icon icon, const QString& text) {
    QMessageBox(icon, windowTitle(), text, QMessageBox::Ok, this).exec();
  };
  // The member hides the free function of the same name, so the call needs the fw:: qualifier.
  AskBeforeLoss = [this](const QString& text) {
    return fw::AskBeforeLoss(this, QMessageBox::Question, windowTitle(), text);
  };
  okButton_->setObjectName("OkBtn");
  applyButton_->setObjectName("ApplyBtn");
  helpButton_->setObjectName("HelpBtn");
  // Enter applies the page and leaves the window open, unless another button has the focus.
  applyButton_->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  BuildToolbar(this);
  layout->setMenuBar(findChild<QToolBar*>("ToolBar"));
  tree_->setObjectName("SensView");
  tree_->setHeaderHidden(true);
  tree_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  // Group() finds these nodes by position: 0 for thermometers, 1 for switches, 2 for ports. They
  // live as long as the tree; RecreateTree fills in their texts and replaces just their children.
  for (int kind = 0; kind < 3; ++kind)
    tree_->addTopLevelItem(new QTreeWidgetItem);
  auto* delegate = new NameDelegate(tree_);
  // The first page has no buttons, so OK and Apply are out of reach while a name is being typed.
  delegate->started = [this] { ShowPage(pages_.first); };
  delegate->edited = [this](TSensorInfo* record, const QString& typed) { return EditedName(record, typed); };
  tree_->setItemDelegate(delegate);
  // The editor closes on a commit and on a cancel alike; ChangeState then brings back the device's
  // page that the start of the edit replaced.
  connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this] { ChangeState(); });
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { ChangeState(); });

  auto* left = new QVBoxLayout;
  auto* sensLabel = new QLabel(QString::fromUtf8(ManagerCaption("SensLabel.Caption")), this);
  sensLabel->setObjectName("SensLabel");
  left->addWidget(sensLabel);
  left->addWidget(tree_);
  auto* right = new QVBoxLayout;
  auto* optLabel = new QLabel(QString::fromUtf8(ManagerCaption("OptLabel.Caption")), this);
  optLabel->setObjectName("OptLabel");
  right->addWidget(optLabel);
  right->addWidget(pages_.stack, 1);
  auto* body = new QHBoxLayout;
  body->addLayout(left, 2);
  body->addLayout(right, 3);
  layout->addLayout(body, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* button : {okButton_, applyButton_, helpButton_})
    buttons->addWidget(button);
  layout->addLayout(buttons);

  ThermometerPage& t = pages_.thermometer;
  connect(t.max.device, &QComboBox::currentIndexChanged, this, [this] { ChangeComboState(true); });
  connect(t.min.device, &QComboBox::currentIndexChanged, this, [this] { ChangeComboState(false); });
  // editingFinished comes on Enter and when the field loses the focus, so a bad value is reported
  // as the operator leaves the field.
  connect(t.max.limit, &QLineEdit::editingFinished, this, [this] { LimitExit(true); });
  connect(t.min.limit, &QLineEdit::editingFinished, this, [this] { LimitExit(false); });
  connect(t.max.bit, &QLineEdit::editingFinished, this, [this] { BitExit(true); });
  connect(t.min.bit, &QLineEdit::editingFinished, this, [this] { BitExit(false); });
  // clicked comes from the operator and not from setChecked, so filling a page does not write to a
  // device.
  connect(pages_.sw.toggle, &QPushButton::clicked, this, [this] { SwitchClick(); });
  for (int i = 0; i < 8; ++i)
    connect(pages_.port.bits[i], &QPushButton::clicked, this, [this, i] { BitsClick(i); });
  connect(pages_.port.invert, &QCheckBox::clicked, this, [this] { InvertValueClick(); });
  connect(pages_.port.address, &QLineEdit::editingFinished, this, [this] { AdrPortExit(); });
  connect(okButton_, &QPushButton::clicked, this, [this] { OkBtnClick(); });
  connect(applyButton_, &QPushButton::clicked, this, [this] { ApplyBtnClick(); });
  connect(helpButton_, &QPushButton::clicked, this, [this] {
    if (ShowHelp) ShowHelp(helpTopic_);
  });

  // No banks are lent yet. This works because the tree has no current item, and ChangeState then
  // returns before it reaches Lent().
  ChangeState();
}

TManagerForm::~TManagerForm() {
  // The main window lets the station go before its dialogs: nothing torn down here may call back into it.
  for (QObject* child : findChildren<QObject*>())
    child->blockSignals(true);
}

void TManagerForm::BuildToolbar(QWidget* parent) {
  auto* toolbar = new QToolBar(parent);
  toolbar->setObjectName("ToolBar");
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The order follows kActions; a handler out of place would run under another command's name and
  // shortcut.
  const std::function<void()> handlers[] = {[this] { RenameObjectExecute(); },
                                            [this] { DeleteObjectExecute(); }, [this] { ClearAllExecute(); },
                                            [this] { SearchObjectExecute(); }, [this] { AddPortExecute(); }};
  for (size_t i = 0; i < std::size(kActions); ++i) {
    const std::string key = std::string(kActions[i].name) + ".Caption";
    auto* action = new QAction(QString::fromUtf8(ManagerCaption(key.c_str())), this);
    action->setObjectName(QLatin1String(kActions[i].name));
    action->setShortcut(kActions[i].shortcut);
    connect(action, &QAction::triggered, this, handlers[i]);
    // The dialog itself gets the action too, so its shortcut works even for ClearAll, whose action
    // is not put on the toolbar.
    addAction(action);
    actions_.push_back(action);
    if (std::string_view(kActions[i].name) != "ClearAll") {
      toolbar->addAction(action);
      continue;
    }
    // The toolbar's button says it shorter than the command.
    auto* button = new QToolButton(toolbar);
    button->setObjectName("ClearAllBtn");
    button->setText(QString::fromUtf8(ManagerCaption("ClearAllBtn.Caption")));
    connect(button, &QToolButton::clicked, action, &QAction::trigger);
    toolbar->addWidget(button);
  }
}

// Returns null for a name that is not in kActions. Callers in this form use the result without a
// test, so a renamed action must be renamed at its callers too.
QAction* TManagerForm::Action(const char* name) const {
  for (QAction* action : actions_)
    if (action->objectName() == QLatin1String(name)) return action;
  return nullptr;
}

QString TManagerForm::Text(Msg message) const {
  return Q(texts_.Message(message));
}

void TManagerForm::Translated() {
  QTabWidget* tabs = pages_.thermometer.tabs;
  // A tab does not follow the window title of its page, so the translated title is copied over. A
  // page without a title keeps its tab text.
  for (int i = 0; i < tabs->count(); ++i)
    if (const QString title = tabs->widget(i)->windowTitle(); !title.isEmpty()) tabs->setTabText(i, title);
  if (!lent_) return;  // a closed manager has no banks to show; its next opening builds the tree
  RecreateTree(false);
  ChangeState();
}

// The manager must outlive the time the window is shown. It is set before ShowModal because
// showEvent already builds the tree from it, and it is cleared before `closed` runs, so the
// callback meets a form that no longer holds the banks.
void TManagerForm::Open(SensorManager& manager, std::function<void()> closed) {
  lent_ = &manager;
  ShowModal(*this, [this, closed = std::move(closed)] {
    lent_ = nullptr;
    closed();
  });
}

// Ends the program with a message instead of following a null pointer. Code that may run while the
// form is closed has to test lent_ first, as Translated does.
SensorManager& TManagerForm::Lent() const {
  if (!lent_) {
    std::cerr << "The sensor manager was used without the station's banks\n";
    std::abort();
  }
  return *lent_;
}

// The tree is built anew on showing, since the banks may have changed while the window was closed.
void TManagerForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RecreateTree(true);
}

QTreeWidgetItem* TManagerForm::Group(DeviceKind kind) const {
  return tree_->topLevelItem(kind == DeviceKind::Thermometer ? 0 : kind == DeviceKind::Switch ? 1 : 2);
}

// Null means either that nothing is current or that a group node is; ChangeState looks at the
// current item itself to tell the two apart.
TSensorInfo* TManagerForm::Selected() const {
  const QTreeWidgetItem* item = tree_->currentItem();
  return item ? RecordOf(item->data(0, Qt::UserRole)) : nullptr;
}

// A record that is not in the tree clears the selection. The tree's signals are blocked so that
// ChangeState runs once, from the call at the end, even when the current node stays the same.
void TManagerForm::Select(TSensorInfo* record) {
  QTreeWidgetItem* found = nullptr;
  for (int g = 0; g < tree_->topLevelItemCount() && !found; ++g)
    for (int i = 0; i < tree_->topLevelItem(g)->childCount() && !found; ++i)
      if (RecordOf(tree_->topLevelItem(g)->child(i)->data(0, Qt::UserRole)) == record)
        found = tree_->topLevelItem(g)->child(i);
  {
    const QSignalBlocker blocker(tree_);
    tree_->setCurrentItem(found);
  }
  ChangeState();
}

// Rebuilds the device nodes from the banks and selects the same record again if it is still there.
// With `focus` the tree takes the keyboard and the page is refreshed; without it the caller must
// call ChangeState, because the blocked tree reports no change of selection.
void TManagerForm::RecreateTree(bool focus) {
  // This pointer is compared with the banks' records but not followed, because the record may
  // already have been deleted.
  TSensorInfo* kept = Selected();
  Lent().RepairLinks();
  const QSignalBlocker blocker(tree_);
  // Nothing may stay current while the nodes are deleted, or the tree would move the selection to
  // a neighbour by itself.
  tree_->setCurrentItem(nullptr);
  const std::pair<DeviceKind, const TextDefault*> groups[] = {{DeviceKind::Thermometer, &kManagerTempText},
                                                              {DeviceKind::Switch, &kManagerSwitchText},
                                                              {DeviceKind::Port, &kManagerPortText}};
  for (const auto& [kind, text] : groups) {
    QTreeWidgetItem* group = Group(kind);
    qDeleteAll(group->takeChildren());
    group->setText(0, Q(texts_.Text(*text)));
    group->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  }
  const ManagerParts& p = Lent().Parts();
  for (const TDeviceBank* bank :
       {static_cast<const TDeviceBank*>(&p.sensors), static_cast<const TDeviceBank*>(&p.switches),
        static_cast<const TDeviceBank*>(&p.ports)})
    for (TSensorInfo* record : bank->List()) {
      auto* item = new QTreeWidgetItem(Group(KindOf(*record)), {Q(record->Name)});
      item->setData(0, Qt::UserRole, DataOf(record));
      Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
      // Thermometers and switches can be renamed, but a port just when the manager counts it as a
      // user port. RenameObjectExecute relies on this flag.
      if (bank != &p.ports || Lent().IsUserPort(*record)) flags |= Qt::ItemIsEditable;
      item->setFlags(flags);
      if (record == kept) tree_->setCurrentItem(item);
    }
  tree_->expandAll();
  if (!focus) return;
  tree_->setFocus();
  ChangeState();
}

// The first page stands for "no device" and hides the three buttons. On the switch page Apply is
// disabled, because SwitchClick has already set the device.
void TManagerForm::ShowPage(QWidget* page) {
  pages_.stack->setCurrentWidget(page);
  const bool first = page == pages_.first;
  for (QPushButton* button : {okButton_, applyButton_, helpButton_})
    button->setVisible(!first);
  applyButton_->setEnabled(page != pages_.sw.page);
}

// Brings the page, commands and help topic in line with the selection. The commands are enabled
// before the page is read because ReadPort may disable rename and delete again for a port that is
// not the user's.
void TManagerForm::ChangeState() {
  TSensorInfo* record = Selected();
  Action("ClearAll")->setEnabled(true);
  Action("RenameObject")->setEnabled(record != nullptr);
  Action("DeleteObject")->setEnabled(record != nullptr);
  if (!tree_->currentItem()) {
    ShowPage(pages_.first);
    return;
  }
  helpTopic_ = kHelpManager;
  if (!record) {
    ShowPage(pages_.first);
  } else {
    switch (KindOf(*record)) {
      case DeviceKind::Switch:
        ReadSwitch();
        ShowPage(pages_.sw.page);
        helpTopic_ = kHelpSwitchPage;
        break;
      case DeviceKind::Thermometer:
        // The combos must be filled first: ReadSensor looks up the stored outputs among their
        // entries.
        RecreateCombo();
        ReadSensor();
        // Going from one thermometer to another keeps the open tab; coming from a different page
        // starts at the first one.
        if (pages_.stack->currentWidget() != pages_.thermometer.page)
          pages_.thermometer.tabs->setCurrentIndex(0);
        ShowPage(pages_.thermometer.page);
        helpTopic_ = kHelpThermometerPage;
        break;
      case DeviceKind::Port:
        ReadPort();
        ShowPage(pages_.port.page);
        helpTopic_ = kHelpPortPage;
        break;
      default:
        break;
    }
  }
  Lent().RecordsEdited();
}

void TManagerForm::RenameObjectExecute() {
  QTreeWidgetItem* item = tree_->currentItem();
  // A group node has no record and some ports are not editable; for these the command does
  // nothing.
  if (item && Selected() && (item->flags() & Qt::ItemIsEditable)) tree_->editItem(item);
}

QString TManagerForm::EditedName(TSensorInfo* record, const QString& typed) {
  if (!record) return typed;
  const RenameResult result = Lent().Rename(*record, typed.toStdString());
  // A conflict is the one outcome with a message. Whatever the outcome, the name returned is the
  // one the record now holds.
  if (result.outcome == RenameOutcome::Conflict) ShowMessage(QMessageBox::Critical, Q(result.message));
  return Q(record->Name);
}

void TManagerForm::DeleteObjectExecute() {
  TSensorInfo* record = Selected();
  // The disabled action is what protects ports that ReadPort found not to be the user's, so it is
  // tested here as well.
  if (!record || !Action("DeleteObject")->isEnabled()) return;
  if (!AskBeforeLoss(Q(texts_.Text(kManagerDeleteQuestion, {record->Name})))) return;
  // The group node survives the rebuild but the device's node does not, so the place is kept as
  // group and row.
  QTreeWidgetItem* group = tree_->currentItem()->parent();
  const int row = group->indexOfChild(tree_->currentItem());
  {
    const QSignalBlocker blocker(tree_);
    tree_->setCurrentItem(nullptr);
  }
  if (!Lent().Delete(*record)) return;
  RecreateTree(false);
  {
    const QSignalBlocker blocker(tree_);
    // The device that moves up into the row is selected, or the last one. With three devices,
    // deleting row 2 leaves two and min(2, 1) selects row 1; deleting row 0 selects the new row 0.
    // An empty group is selected itself.
    tree_->setCurrentItem(group->childCount() ? group->child(std::min(row, group->childCount() - 1)) : group);
  }
  ChangeState();
}

void TManagerForm::ClearAllExecute() {
  if (!AskBeforeLoss(Q(texts_.Text(kManagerClearQuestion)))) return;
  // The device's page goes away before its record does.
  ShowPage(pages_.first);
  Lent().ClearAll();
  RecreateTree(true);
}

void TManagerForm::AddPortExecute() {
  TSensorInfo* port = Lent().AddPort();
  // The rebuild comes first, since Select can find the new port only once it has a node.
  RecreateTree(true);
  Select(port);
}

void TManagerForm::SearchObjectExecute() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto progressText = [this](int thermometers, int switches) {
    return Q(texts_.Text(kManagerSearchProgress, {int64_t{thermometers}, int64_t{switches}}));
  };
  // A range of 0 to 0 gives a busy bar without a percentage, as the number of devices is not known
  // beforehand.
  QProgressDialog progress(progressText(0, 0), Q(texts_.Text(kManagerCancelSearch)), 0, 0, this);
  progress.setObjectName("SearchProgress");
  progress.setWindowTitle(Action("SearchObject")->text());
  // The callback below processes events in the middle of the search; window modality keeps the
  // manager's own commands out of reach meanwhile.
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  progress.show();
  const SearchCounts counts = Lent().Search([&](const SearchCounts& now, bool& cancel) {
    progress.setLabelText(progressText(now.thermometersFound, now.switchesFound));
    emit searchProgress(now.thermometersFound, now.switchesFound);
    // Events are handled before the cancel flag is read, so a click on the cancel button counts in
    // this same step.
    QCoreApplication::processEvents();
    cancel = progress.wasCanceled();
  });
  progress.close();
  QApplication::restoreOverrideCursor();
  // Devices that were found but already known do not change the tree. The result is reported in
  // either case, also after a cancelled search.
  if (counts.thermometersAdded != 0 || counts.switchesAdded != 0) RecreateTree(true);
  ShowMessage(QMessageBox::Information, Q(Lent().SearchResultText(counts)));
  ChangeState();
}

const OutputControls& TManagerForm::Output(bool maximum) const {
  return maximum ? pages_.thermometer.max : pages_.thermometer.min;
}

// Fills both output combos with "none" at index 0, then the switches and ports. Signals are
// blocked because clear and addItem move the current index, which would run ChangeComboState on
// half-filled lists.
void TManagerForm::RecreateCombo() {
  const ManagerParts& p = Lent().Parts();
  for (const bool maximum : {true, false}) {
    QComboBox* combo = Output(maximum).device;
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItem(Text(Msg::None), DataOf(nullptr));
    for (const TDeviceBank* bank :
         {static_cast<const TDeviceBank*>(&p.switches), static_cast<const TDeviceBank*>(&p.ports)})
      for (TSensorInfo* record : bank->List())
        combo->addItem(Q(record->Name), DataOf(record));
  }
}

// Adds the owner's name to a device that another thermometer uses: "SW1" driven by "T2" reads "SW1
// (T2)". Maximum and minimum outputs are looked up separately. The entry's data stays as it was,
// so findData still works.
void TManagerForm::ShowOutputOwners(const TSensorInfo& record) {
  for (const bool maximum : {true, false}) {
    QComboBox* combo = Output(maximum).device;
    for (int i = 0; i < combo->count(); ++i) {
      const TSensorInfo* device = RecordOf(combo->itemData(i));
      if (!device) continue;
      const TSensorInfo* owner = OutputOwner(Lent().Parts(), device, maximum);
      combo->setItemText(
          i, owner && owner != &record ? Q(device->Name + " (" + owner->Name + ")") : Q(device->Name));
    }
  }
}

// True means go ahead: no other thermometer holds the chosen outputs, or the operator agreed to
// take them over. It must be asked before anything is written, as one refusal stops the whole
// apply.
bool TManagerForm::OutputsTaken(const TSensorInfo& record, const ThermometerSettings& settings) {
  for (const bool maximum : {true, false}) {
    const TSensorInfo* device = (maximum ? settings.maxOutput : settings.minOutput).device;
    const TSensorInfo* owner = OutputOwner(Lent().Parts(), device, maximum);
    if (owner && owner != &record &&
        !AskBeforeLoss(Q(texts_.Text(kManagerTakeOutputQuestion, {device->Name, owner->Name, record.Name}))))
      return false;
  }
  return true;
}

// Sets the type and bit fields for the device now chosen in the combo. "None" leaves both empty, a
// switch has no bit, and a port opens the bit field.
void TManagerForm::ChangeComboState(bool maximum) {
  const OutputControls& c = Output(maximum);
  TSensorInfo* device = RecordOf(c.device->currentData());
  c.bit->clear();
  c.bit->setEnabled(false);
  c.type->clear();
  if (!device) return;
  if (KindOf(*device) != DeviceKind::Port) {
    c.type->setText(Text(Msg::Switch));
    return;
  }
  c.type->setText(Text(Msg::Port));
  c.bit->setEnabled(true);
  const TSensorInfo* record = Selected();
  const int32_t action = record ? record->Params[maximum ? prm::MaxAction : prm::MinAction] : 0;
  // The stored action holds port and bit in one number, with the bit as the remainder by
  // kActionPortBase. The bit is shown again when the stored action names this very port; a newly
  // chosen port starts at bit 0.
  const bool stored = action >= kActionPortBase && PortOfAction(action) == device->Params[prm::Address];
  c.bit->setText(QString::number(stored ? action % kActionPortBase : 0, 16).toUpper());
}

// Needs a thermometer to be selected. Returns whether the limits could be read, which
// TempApplyClick uses to decide if it may report success.
bool TManagerForm::ReadSensor() {
  TSensorInfo* record = Selected();
  ThermometerPage& t = pages_.thermometer;
  const QString unit = Q(UnitLabel(Lent().Parts().sensors));
  for (QLabel* label : {t.max.unitLabel, t.min.unitLabel, t.correctionUnit})
    label->setText(unit);
  shown_ = ReadThermometer(Lent(), *record);
  ShowOutputOwners(*record);
  t.correction->setValue(shown_.correction);
  for (const bool maximum : {true, false}) {
    const OutputControls& c = Output(maximum);
    const std::optional<int>& limit = maximum ? shown_.high : shown_.low;
    c.limit->setText(limit ? QString::number(*limit) : QString());
    // A limit that could not be read leaves its field empty and disabled; LimitExit and
    // TypedSettings take the disabled field as a sign to leave the limit alone.
    c.limit->setEnabled(limit.has_value());
    c.limit->setToolTip(limit ? QString() : Q(texts_.Text(kManagerLimitsUnread)));
    const OutputChoice& output = maximum ? shown_.maxOutput : shown_.minOutput;
    const QSignalBlocker blocker(c.device);
    // findData gives -1 for a device that is not listed, and max turns that into 0, the "none"
    // entry.
    c.device->setCurrentIndex(std::max(0, c.device->findData(DataOf(output.device))));
    // Called directly because the index may be the same for two thermometers while their stored
    // bits differ.
    ChangeComboState(maximum);
  }
  t.memo->setPlainText(Q(DescriptionText(*record)));
  t.serial->setText(Q(record->SerialText));
  t.signalOn->setChecked(shown_.alarm);
  t.logOn->setChecked(shown_.log);
  t.soundOn->setChecked(shown_.sound);
  t.sensorOn->setChecked(shown_.enabled);
  const auto word = [record](int i) {
    // A record with fewer words than expected shows 0 instead of reading past the end.
    return i < static_cast<int>(record->Data.size()) ? record->Data[i] : 0;
  };
  t.thByte->setText(QStringLiteral("TH: %1").arg(word(2)));
  t.tlByte->setText(QStringLiteral("TL: %1").arg(word(3)));
  return shown_.high.has_value();
}

// True when the field may be left as it is. The box takes the focus from the field, which can fire
// editingFinished again; checking_ keeps that from opening a second box.
bool TManagerForm::LimitExit(bool maximum) {
  const OutputControls& c = Output(maximum);
  TSensorInfo* record = Selected();
  if (checking_ || !record || !c.limit->isEnabled()) return true;
  bool number = false;
  const int value = c.limit->text().toInt(&number);
  const LimitBounds bounds = LimitBoundsOf(Lent().Parts().sensors.GetTempFormat());
  // Both bounds are allowed. An empty field or a fraction is not a whole number and is refused.
  if (number && value >= bounds.low && value <= bounds.high) return true;
  checking_ = true;
  ShowMessage(QMessageBox::Critical,
              Q(LimitRangeMessage(texts_, maximum, c.limit->text().toStdString(), Lent().Parts().sensors)));
  TDS1820& sensors = Lent().Parts().sensors;
  const auto [high, low] = sensors.GetLimits(sensors.IndexOf(record));
  // The device's own limit replaces the bad entry, rounded to a whole number: 29.5 becomes 30.
  c.limit->setText(QString::number(std::lround(maximum ? high : low)));
  c.limit->setFocus();
  c.limit->selectAll();
  checking_ = false;
  return false;
}

// Same pattern as LimitExit. The bit is read as hexadecimal and must lie from 0 to kByteWidth - 1;
// a disabled field, as for a switch, passes.
bool TManagerForm::BitExit(bool maximum) {
  const OutputControls& c = Output(maximum);
  TSensorInfo* record = Selected();
  if (checking_ || !record || !c.bit->isEnabled()) return true;
  bool number = false;
  const int bit = c.bit->text().toInt(&number, 16);
  if (number && bit >= 0 && bit < kByteWidth) return true;
  checking_ = true;
  const TSensorInfo* device = RecordOf(c.device->currentData());
  ShowMessage(QMessageBox::Critical,
              Q(BitRangeMessage(texts_, device ? device->Name : std::string(), c.bit->text().toStdString())));
  const int32_t action = record->Params[maximum ? prm::MaxAction : prm::MinAction];
  // Goes back to the stored bit, or to 0 when the stored action names no port.
  c.bit->setText(QString::number(action <= kActionPortBase ? 0 : action % kActionPortBase, 16).toUpper());
  c.bit->setFocus();
  c.bit->selectAll();
  checking_ = false;
  return false;
}

// Collects the page's values without writing them. The limit and bit checks run again here and the
// first failure, already reported to the operator, gives nullopt.
std::optional<ThermometerSettings> TManagerForm::TypedSettings() {
  for (const bool maximum : {true, false})
    if (!LimitExit(maximum) || !BitExit(maximum)) return std::nullopt;
  const ThermometerPage& t = pages_.thermometer;
  ThermometerSettings settings;
  settings.enabled = t.sensorOn->isChecked();
  settings.alarm = t.signalOn->isChecked();
  settings.log = t.logOn->isChecked();
  settings.sound = t.soundOn->isChecked();
  settings.correction = t.correction->value();
  // Limits the fields never showed are not written: the device keeps its own.
  if (t.max.limit->isEnabled() && t.min.limit->isEnabled()) {
    settings.high = t.max.limit->text().toInt();
    settings.low = t.min.limit->text().toInt();
  }
  for (const bool maximum : {true, false}) {
    const OutputControls& c = Output(maximum);
    OutputChoice& output = maximum ? settings.maxOutput : settings.minOutput;
    output.device = RecordOf(c.device->currentData());
    // The field is empty for a switch or for no device, and toInt then gives 0.
    output.bit = c.bit->text().toInt(nullptr, 16);
  }
  return settings;
}

// Nothing is written until the typed values, the manager's check and the question about outputs in
// use have all passed. Afterwards the page is read again, so it shows what was stored.
bool TManagerForm::TempApplyClick(bool fromOk) {
  TSensorInfo* record = Selected();
  const std::optional<ThermometerSettings> settings = TypedSettings();
  if (!record || !settings) return false;
  if (const auto problem = CheckThermometer(Lent(), *settings)) {
    ShowMessage(QMessageBox::Critical, Q(*problem));
    return false;
  }
  if (!OutputsTaken(*record, *settings)) return false;
  ApplyThermometer(Lent(), *record, *settings);
  // OK closes the window and needs no message. Limits that cannot be read back suppress the
  // message but still count as applied, so OK can close.
  if (ReadSensor() && !fromOk) ShowMessage(QMessageBox::Information, Text(Msg::ChangesSaved));
  return true;
}

void TManagerForm::ReadSwitch() {
  TSensorInfo* sw = Selected();
  SwitchPage& page = pages_.sw;
  const SwitchReading reading = ReadSwitchByHand(Lent(), *sw);
  const QSignalBlocker blocker(page.toggle);
  // A nonzero status means the switch could not be read: the button is disabled, and its text and
  // the grey lamp say so.
  if (reading.status != 0) {
    page.status->setText(Text(Msg::Error).toUpper() + " : " + Q(StatusText(reading.status)));
    page.toggle->setEnabled(false);
    page.toggle->setText(Text(Msg::Unavailable));
    SetLed(page.led, "grey");
  } else {
    page.status->setText(Q(DescriptionText(*sw)));
    page.toggle->setEnabled(true);
    page.toggle->setChecked(reading.on);
    page.toggle->setText(Text(reading.on ? Msg::SwitchedOn : Msg::SwitchedOff));
    // The lamp shows the level and the button the on state; the two are separate values of the
    // reading.
    SetLed(page.led, reading.levelHigh ? "red" : "blue");
  }
  page.serial->setText(Q(sw->SerialText));
}

void TManagerForm::SwitchClick() {
  if (TSensorInfo* sw = Selected()) {
    // The click has already flipped the button, so isChecked is the wanted state. Reading back
    // then shows the state the device really has.
    SetSwitchByHand(Lent(), *sw, pages_.sw.toggle->isChecked());
    ReadSwitch();
  }
}

// A port that is not the user's cannot be renamed, deleted or given another address. This must run
// after ChangeState has enabled the commands.
void TManagerForm::ReadPort() {
  const TSensorInfo* port = Selected();
  const bool user = Lent().IsUserPort(*port);
  Action("RenameObject")->setEnabled(user);
  Action("DeleteObject")->setEnabled(user);
  pages_.port.address->setEnabled(user);
  pages_.port.description->setText(Q(DescriptionText(*port)));
  // Addresses are shown in hexadecimal and capitals: 888 appears as 378.
  pages_.port.address->setText(QString::number(port->Params[prm::Address], 16).toUpper());
  ShowPortValue();
}

void TManagerForm::ShowPortValue() {
  const TSensorInfo* port = Selected();
  PortPage& page = pages_.port;
  const uint8_t value = ShownPortValue(Lent(), *port);
  {
    const QSignalBlocker blocker(page.invert);
    page.invert->setChecked(port->Params[prm::Inverted] != 0);
  }
  // Two digits with a leading zero: 10 appears as 0A, and the loop below then presses the buttons
  // of bits 1 and 3.
  page.value->setText(QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper());
  for (int i = 0; i < kByteWidth; ++i) {
    const QSignalBlocker blocker(page.bits[i]);
    page.bits[i]->setChecked(value >> i & 1);
  }
}

void TManagerForm::BitsClick(int bit) {
  if (const TSensorInfo* port = Selected()) {
    SetPortBit(Lent(), *port, bit, pages_.port.bits[bit]->isChecked());
    // The whole value is read again, so the other bits are brought up to date as well.
    ShowPortValue();
  }
}

void TManagerForm::InvertValueClick() {
  if (TSensorInfo* port = Selected()) {
    // The flag goes into the record at once, because the value shown below depends on it.
    port->Params[prm::Inverted] = pages_.port.invert->isChecked() ? 1 : 0;
    ShowPortValue();
  }
}

// Checks the address but does not store it; that is left to WritePort. Unlike a bad limit, a bad
// address stays in the field, selected for correction.
bool TManagerForm::AdrPortExit() {
  const TSensorInfo* port = Selected();
  // Going back to the tree leaves the typed address for later.
  if (checking_ || !port || !Lent().IsUserPort(*port) || tree_->hasFocus()) return true;
  const auto problem = CheckPortAddress(Lent(), *port, pages_.port.address->text().toStdString());
  if (!problem) return true;
  checking_ = true;
  ShowMessage(QMessageBox::Critical, Q(*problem));
  pages_.port.address->setFocus();
  pages_.port.address->selectAll();
  checking_ = false;
  return false;
}

// The address is checked and stored before the inversion flag, so a refused address leaves the
// record untouched. ReadPort then shows the stored values. It gives no message of success, which
// ApplyBtnClick adds and OK does without.
bool TManagerForm::WritePort() {
  TSensorInfo* port = Selected();
  if (!port) return false;
  if (Lent().IsUserPort(*port)) {
    // A taken or reserved address stops apply and OK until it is changed.
    const std::string typed = pages_.port.address->text().toStdString();
    if (const auto problem = CheckPortAddress(Lent(), *port, typed)) {
      ShowMessage(QMessageBox::Critical, Q(*problem));
      pages_.port.address->setFocus();
      pages_.port.address->selectAll();
      return false;
    }
    ApplyPortAddress(Lent(), *port, typed);
  }
  port->Params[prm::Inverted] = pages_.port.invert->isChecked() ? 1 : 0;
  ReadPort();
  return true;
}

bool TManagerForm::ApplyBtnClick() {
  QWidget* page = pages_.stack->currentWidget();
  if (page == pages_.thermometer.page) return TempApplyClick(false);
  // The remaining pages have nothing to write, which counts as success.
  if (page != pages_.port.page) return true;
  if (!WritePort()) return false;
  ShowMessage(QMessageBox::Information, Text(Msg::ChangesSaved));
  return true;
}

// A failed check keeps the window open with the typed values; the first page and the switch page
// close directly.
void TManagerForm::OkBtnClick() {
  QWidget* page = pages_.stack->currentWidget();
  if (page == pages_.thermometer.page && !TempApplyClick(true)) return;
  if (page == pages_.port.page && !WritePort()) return;
  accept();
}

}  // namespace fw
