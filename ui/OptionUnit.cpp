/*
 * Builds the options dialog, fills it from the station's settings at each opening and writes them
 * back once OK has passed its checks. Open calls FormShow, which loads the widgets and copies the
 * chart, table and status settings into chart_, table_ and status_. Chart and colour edits go into
 * those copies at once; the other fields wait in their widgets. done runs the checks and StoreOnOk
 * before the finished signal passes reconnect_ to the caller. Many controls are looked up by
 * object name, so the tables below and the building code must agree on names.
 */
#include "ui/OptionUnit.h"

#include "ui/MqttPage.h"
#include "ui/OwServerPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "station/OptionFormTexts.h"
#include "station/PortDevices.h"
#include "station/WindowTexts.h"
#include "ui/BoundedEdit.h"
#include "ui/ChartLists.h"
#include "ui/ColourPicker.h"
#include "ui/PortDeviceBox.h"
#include "ui/RadioGroup.h"
#include "ui/WindowTranslator.h"

namespace fw {
namespace {

// A row's position in kAdapters is also its index in the adapter combo box, so the two convert
// into each other without a lookup. The settings keep portType instead, which does not depend on
// the order.
struct Adapter {
  const char* name;
  int portType;  // the settings' code
  const char* port;
  int ports;
};
// In the order of the adapter choice.
constexpr Adapter kAdapters[] = {{"DS9097E", kPortTypeDS9097E, "COM", 4},
                                 {"DS9097U", kPortTypeDS9097U, "COM", 4},
                                 {"DS1410E", kPortTypeDS1410E, "LPT", 2},
                                 {"DS1490", kPortTypeDS1490, "USB", 4}};

// Gives -1 for a code that has no row, which callers must test before using it as an index.
int AdapterIndex(int portType) {
  for (size_t i = 0; i < std::size(kAdapters); ++i)
    if (kAdapters[i].portType == portType) return static_cast<int>(i);
  return -1;
}

// Ports count from 1: DS1410E gives LPT1 and LPT2. No adapter (-1) gives an empty list.
QStringList PortNames(int adapter) {
  QStringList names;
  if (adapter < 0) return names;
  const Adapter& a = kAdapters[adapter];
  for (int n = 1; n <= a.ports; ++n)
    names << QStringLiteral("%1%2").arg(QLatin1String(a.port)).arg(n);
  return names;
}

// The settings each check box of the pages read on OK edits.
using Flag = bool& (*)(StationSettings&);
// Each function returns a reference, so one table serves both ways: FormShow reads through it and
// StoreOnOk writes through it. A name must belong to a check box made by one of the Build methods,
// because the result of Check is used without a null test.
const std::pair<const char*, Flag> kFlags[] = {
    {"OverDriveChk", [](StationSettings& s) -> bool& { return s.Measurement.OverDrive; }},
    {"HRChk", [](StationSettings& s) -> bool& { return s.Measurement.HighRes; }},
    {"StartupWinChk", [](StationSettings& s) -> bool& { return s.Startup.StartupWin; }},
    {"StartupStartChk", [](StationSettings& s) -> bool& { return s.Startup.StartupStart; }},
    {"StartupMinChk", [](StationSettings& s) -> bool& { return s.Startup.StartupMin; }},
    {"MinToCloseChk", [](StationSettings& s) -> bool& { return s.Startup.MinToClose; }},
    {"SaveLogChk", [](StationSettings& s) -> bool& { return s.LogFile.SaveLog; }},
    {"MaxSizeChk1", [](StationSettings& s) -> bool& { return s.LogFile.MaxSizeChk1; }},
    {"NoWriteErr", [](StationSettings& s) -> bool& { return s.LogFile.NoWErr; }},
    {"ArchiveChk", [](StationSettings& s) -> bool& { return s.LogFile.Archive; }},
    {"SndEnabled", [](StationSettings& s) -> bool& { return s.Sound.Enabled; }},
    {"SndLoop", [](StationSettings& s) -> bool& { return s.Sound.Loop; }},
    {"SndSpeaker", [](StationSettings& s) -> bool& { return s.Sound.Speaker; }},
    {"SndTakt", [](StationSettings& s) -> bool& { return s.Sound.Takt; }},
};

// The chart check boxes, which edit the private copy at once.
using ChartFlag = bool& (*)(StationSettings::ChartKeys&);
// BuildChartPage creates the boxes from this table, so its order is their order on the page.
const std::pair<const char*, ChartFlag> kChartFlags[] = {
    {"VertGridChk", [](StationSettings::ChartKeys& c) -> bool& { return c.BottomAxisGrid; }},
    {"HorGridChk", [](StationSettings::ChartKeys& c) -> bool& { return c.LeftAxisGrid; }},
    {"LegendChk", [](StationSettings::ChartKeys& c) -> bool& { return c.LegendVisible; }},
    {"AutoChk", [](StationSettings::ChartKeys& c) -> bool& { return c.LeftAxisAuto; }},
};

// The sound rows: their controls' names and the file each edits.
struct SoundNames {
  const char* label;
  const char* edit;
  std::string& (*file)(StationSettings&);
};
// The position in this table is the row's index in sounds_ as well, and one less than the number
// in its buttons' names.
const SoundNames kSounds[] = {
    {"ErrorSndLabel", "ErrorSndEdit", [](StationSettings& s) -> std::string& { return s.Sound.Error; }},
    {"AlarmHSndLabel", "AlarmHSndEdit", [](StationSettings& s) -> std::string& { return s.Sound.AlarmH; }},
    {"AlarmLSndLabel", "AlarmLSndEdit", [](StationSettings& s) -> std::string& { return s.Sound.AlarmL; }},
};

QLabel* NewLabel(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

// "Sound File|*.wav" as a file dialog's filter: "Sound File (*.wav)".
QString FileDialogFilter(const QString& pairs) {
  // The text alternates between description and pattern: "A|*.a|B|*.b" becomes "A (*.a);;B (*.b)".
  // A last part without a partner is dropped, since the loop needs i + 1 to exist.
  const QStringList parts = pairs.split(QLatin1Char('|'));
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2)
    filters << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
  return filters.join(QStringLiteral(";;"));
}

// Turns the list of name and device pairs into a PortMap, so that StoreOnOk can resolve a port
// under the edited assignment and compare it with the stored one.
PortMap MapOf(const PortList& ports) {
  return PortMap(std::map<std::string, std::string>(ports.begin(), ports.end()));
}

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

TOptionForm::TOptionForm(StationSettings& settings, std::function<TMonitorState()> state, SoundPlayer& player,
                         const StationTexts& texts, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      state_(std::move(state)),
      player_(player),
      texts_(texts),
      pages_(new QTabWidget(this)) {
  setObjectName(QStringLiteral("OptionForm"));
  setModal(true);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  // The tabs start without titles; Translate later copies each page's window title to its tab.
  pages_->addTab(BuildGeneralPage(), QString());
  pages_->addTab(BuildLogPage(), QString());
  pages_->addTab(BuildChartPage(), QString());
  pages_->addTab(BuildSoundPage(), QString());
  pages_->addTab(BuildColourPage(), QString());
  mqtt_ = new MqttPage(this);
  pages_->addTab(mqtt_, QString());
  owServer_ = new OwServerPage(this);
  pages_->addTab(owServer_, QString());
  // Connected after the pages are in, because adding the first tab already emits currentChanged.
  connect(pages_, &QTabWidget::currentChanged, this, &TOptionForm::PageControl1Change);

  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  auto* buttons = new QHBoxLayout(panel);
  buttons->setContentsMargins(0, 0, 0, 0);
  ok_ = new QPushButton(panel);
  ok_->setObjectName(QStringLiteral("OkBtn"));
  ok_->setDefault(true);
  cancel_ = new QPushButton(panel);
  cancel_->setObjectName(QStringLiteral("CancelBtn"));
  help_ = new QPushButton(panel);
  help_->setObjectName(QStringLiteral("HelpBtn"));
  help_->setShortcut(QKeySequence::HelpContents);
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addWidget(help_);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // The callback is taken out of accepted_ before it runs, so it is called once at most, Cancel
  // drops it, and it may itself call Open with a new one. By now done has run StoreOnOk, so
  // reconnect_ is settled.
  connect(this, &QDialog::finished, this, [this](int result) {
    if (auto accepted = std::exchange(accepted_, nullptr); accepted && result == QDialog::Accepted)
      accepted(reconnect_);
  });
  connect(help_, &QPushButton::clicked, this, [this] {
    if (ShowHelp) ShowHelp(HelpTopic());
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addWidget(panel);

  Warning = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
  // Returns an empty string when the operator cancels, which ErrorSndEditAfterDialog takes as
  // "keep the old file".
  ChooseSoundFile = [this](const QString& current) {
    QFileDialog dialog(this);
    dialog.setNameFilter(FileDialogFilter(Q(texts_.Text(kOptionSoundFilter))));
    dialog.setDefaultSuffix(QStringLiteral("wav"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!current.isEmpty()) dialog.selectFile(current);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
  // Comes last because it walks over the finished pages, the colour pickers and the port box.
  Translate();
}

QWidget* TOptionForm::NewPage(const char* name) {
  auto* page = new QWidget(this);
  page->setObjectName(QLatin1String(name));
  return page;
}

QCheckBox* TOptionForm::NewCheck(const char* name, QWidget* parent) {
  auto* check = new QCheckBox(parent);
  check->setObjectName(QLatin1String(name));
  return check;
}

// Searches the whole dialog, not one page, so a check box name must be unique across the tabs. A
// name that was never created gives null.
QCheckBox* TOptionForm::Check(const char* name) const {
  return findChild<QCheckBox*>(QLatin1String(name));
}

QWidget* TOptionForm::BuildGeneralPage() {
  QWidget* page = NewPage("GeneralSheet");
  portNum_ = new QComboBox(page);
  portNum_->setObjectName(QStringLiteral("PNumCombo"));
  portType_ = new QComboBox(page);
  portType_->setObjectName(QStringLiteral("PTypeCombo"));
  for (const Adapter& adapter : kAdapters)
    portType_->addItem(QLatin1String(adapter.name));
  // activated is emitted for the operator's choice only, not for setCurrentIndex, which is why
  // FormShow calls PTypeComboChange itself.
  connect(portType_, &QComboBox::activated, this, &TOptionForm::PTypeComboChange);
  portsBox_ = new PortDeviceBox(page);
  interval_ = new BoundedEdit(kIntervalMin, kIntervalMax, 2, page);
  interval_->setObjectName(QStringLiteral("IntervalTEdit"));
  convTime_ = new BoundedEdit(100, 5000, 0, page);
  convTime_->setObjectName(QStringLiteral("TConvEdit"));
  tempFormat_ = new RadioGroup("TempFormatGroup", 3, 3, page);

  auto* grid = new QGridLayout(page);
  grid->addWidget(NewLabel("PNumLabel", page), 0, 0);
  grid->addWidget(portNum_, 0, 1);
  grid->addWidget(NewLabel("PTypeLabel", page), 1, 0);
  grid->addWidget(portType_, 1, 1);
  grid->addWidget(portsBox_, 2, 0, 1, 2);
  grid->addWidget(NewLabel("IntervalTLabel", page), 3, 0);
  grid->addWidget(interval_, 3, 1);
  grid->addWidget(NewLabel("TConvLabel", page), 4, 0);
  grid->addWidget(convTime_, 4, 1);
  int row = 5;
  for (const char* name :
       {"OverDriveChk", "HRChk", "StartupWinChk", "StartupStartChk", "StartupMinChk", "MinToCloseChk"})
    grid->addWidget(NewCheck(name, page), row++, 0, 1, 2);
  grid->addWidget(tempFormat_, row++, 0, 1, 2);
  grid->setRowStretch(row, 1);
  // The field is captured by value with the connection, because BoundsError picks its message by
  // comparing this pointer.
  for (BoundedEdit* field : {interval_, convTime_})
    connect(field, &BoundedEdit::boundsError, this,
            [this, field](const QString& text) { BoundsError(field, text); });
  return page;
}

QWidget* TOptionForm::BuildLogPage() {
  QWidget* page = NewPage("LogSheet");
  maxSize_ = new BoundedEdit(1, 1000000, 0, page);
  maxSize_->setObjectName(QStringLiteral("MaxSizeEdit"));
  connect(maxSize_, &BoundedEdit::boundsError, this,
          [this](const QString& text) { BoundsError(maxSize_, text); });
  // The two radio buttons exclude each other because they share the page as parent. Moving one
  // into another container would let both be on.
  auto* always = new QRadioButton(page);
  always->setObjectName(QStringLiteral("AlwaysRb"));
  auto* change = new QRadioButton(page);
  change->setObjectName(QStringLiteral("ChangeRb"));
  compression_ = new RadioGroup("CLGroup", 4, 2, page);
  newName_ = new RadioGroup("NewNameGroup", 5, 2, page);

  auto* grid = new QGridLayout(page);
  grid->addWidget(NewCheck("SaveLogChk", page), 0, 0, 1, 2);
  grid->addWidget(NewCheck("MaxSizeChk1", page), 1, 0);
  grid->addWidget(maxSize_, 1, 1);
  grid->addWidget(NewCheck("NoWriteErr", page), 2, 0, 1, 2);
  grid->addWidget(always, 3, 0, 1, 2);
  grid->addWidget(change, 4, 0, 1, 2);
  grid->addWidget(NewCheck("ArchiveChk", page), 5, 0, 1, 2);
  grid->addWidget(compression_, 6, 0, 1, 2);
  grid->addWidget(newName_, 7, 0, 1, 2);
  grid->setRowStretch(8, 1);
  return page;
}

QWidget* TOptionForm::BuildChartPage() {
  QWidget* page = NewPage("ChartSheet");
  auto* grid = new QGridLayout(page);
  int row = 0;
  for (const auto& [name, flag] : kChartFlags) {
    QCheckBox* check = NewCheck(name, page);
    grid->addWidget(check, row++, 0, 1, 2);
    // While loading_ is set the widgets are being filled from chart_, so nothing may be written
    // back to it.
    connect(check, &QCheckBox::toggled, this, [this, flag = flag](bool on) {
      if (loading_) return;
      flag(chart_) = on;
      AutoChkClick();
    });
  }
  maxLeft_ = new QDoubleSpinBox(page);
  maxLeft_->setObjectName(QStringLiteral("MaxLeft"));
  minLeft_ = new QDoubleSpinBox(page);
  minLeft_->setObjectName(QStringLiteral("MinLeft"));
  for (QDoubleSpinBox* bound : {maxLeft_, minLeft_}) {
    // A QDoubleSpinBox runs from 0 to 99.99 by default, which would turn a negative axis bound
    // into 0.
    bound->setRange(-100000, 100000);
    bound->setDecimals(2);
  }
  ticks_ = new QSpinBox(page);
  ticks_->setObjectName(QStringLiteral("Ticks"));
  ticks_->setRange(1, 100000);
  minorTicks_ = new QSpinBox(page);
  minorTicks_->setObjectName(QStringLiteral("MinorTicks"));
  minorTicks_->setRange(0, 1000);
  // The loading_ test also protects precision: a stored 12.347 is shown as 12.35, but chart_ keeps
  // 12.347 until the operator changes the box.
  connect(maxLeft_, &QDoubleSpinBox::valueChanged, this, [this](double v) {
    if (!loading_) chart_.LeftAxisMax = v;
  });
  connect(minLeft_, &QDoubleSpinBox::valueChanged, this, [this](double v) {
    if (!loading_) chart_.LeftAxisMin = v;
  });
  connect(ticks_, &QSpinBox::valueChanged, this, [this](int v) {
    if (!loading_) chart_.BottomAxisTicks = v;
  });
  connect(minorTicks_, &QSpinBox::valueChanged, this, [this](int v) {
    if (!loading_) chart_.BottomAxisMinor = v;
  });
  const std::pair<const char*, QWidget*> fields[] = {{"MaxLeftLabel", maxLeft_},
                                                     {"MinLeftLabel", minLeft_},
                                                     {"TicksLabel", ticks_},
                                                     {"MinorTicksLabel", minorTicks_}};
  for (const auto& [label, field] : fields) {
    grid->addWidget(NewLabel(label, page), row, 0);
    grid->addWidget(field, row++, 1);
  }
  chartList_ = new ChartLists(page);
  chartList_->MoveQuery = [this](int onChart, int moving) { return ChartListMoveQuery(onChart, moving); };
  // Four check boxes and four fields fill rows 0 to 7, so row is 8 here. The lists span 9 rows,
  // which takes in the empty stretching row below the controls.
  grid->addWidget(chartList_, 0, 2, row + 1, 1);
  grid->setRowStretch(row, 1);  // the controls keep together at the top beside the lists
  grid->setColumnStretch(2, 1);
  return page;
}

QWidget* TOptionForm::BuildSoundPage() {
  QWidget* page = NewPage("SoundSheet");
  auto* grid = new QGridLayout(page);
  grid->addWidget(NewCheck("SndEnabled", page), 0, 0, 1, 5);
  for (int i = 0; i < 3; ++i) {
    SoundRow& row = sounds_[static_cast<size_t>(i)];
    const QString number = QString::number(i + 1);
    row.edit = new QLineEdit(page);
    row.edit->setObjectName(QLatin1String(kSounds[i].edit));
    row.edit->setMinimumWidth(280);
    // SP_CustomBase serves as "no standard icon" here and gives the button the text "..." instead.
    auto tool = [page](const QString& name, QStyle::StandardPixmap icon) {
      auto* button = new QToolButton(page);
      button->setObjectName(name);
      if (icon != QStyle::SP_CustomBase)
        button->setIcon(page->style()->standardIcon(icon));
      else
        button->setText(QStringLiteral("..."));
      return button;
    };
    row.browse = tool(QStringLiteral("BrowseBtn") + number, QStyle::SP_CustomBase);
    row.play = tool(QStringLiteral("PBtn") + number, QStyle::SP_MediaPlay);
    row.stop = tool(QStringLiteral("SpeedButton") + number, QStyle::SP_MediaStop);
    // i is captured by value; the slot runs long after the loop has ended.
    connect(row.browse, &QToolButton::clicked, this, [this, i] { ErrorSndEditAfterDialog(i); });
    connect(row.play, &QToolButton::clicked, this, [this, i] { PlaySound(i); });
    connect(row.stop, &QToolButton::clicked, this, [this] { player_.Stop(); });
    grid->addWidget(NewLabel(kSounds[i].label, page), i + 1, 0);
    grid->addWidget(row.edit, i + 1, 1);
    grid->addWidget(row.browse, i + 1, 2);
    grid->addWidget(row.play, i + 1, 3);
    grid->addWidget(row.stop, i + 1, 4);
  }
  QCheckBox* loop = NewCheck("SndLoop", page);
  // clicked, unlike toggled, is not emitted by setChecked, so loading the settings does not stop a
  // sound. Play receives the loop choice when it starts, so a sound already playing would not
  // follow a change.
  connect(loop, &QCheckBox::clicked, this, [this] { player_.Stop(); });  // SndLoopClick
  grid->addWidget(loop, 4, 0, 1, 5);
  grid->addWidget(NewCheck("SndSpeaker", page), 5, 0, 1, 5);
  grid->addWidget(NewCheck("SndTakt", page), 6, 0, 1, 5);
  grid->setRowStretch(7, 1);
  grid->setColumnStretch(1, 1);
  return page;
}

QWidget* TOptionForm::BuildColourPage() {
  QWidget* page = NewPage("ColorSheet");
  auto* layout = new QVBoxLayout(page);
  struct Group {
    const char* name;
    const char* selector;
    const char* picker;
    std::vector<int32_t*> fields;
  };
  // The fields are addresses inside chart_, table_ and status_. They stay valid because FormShow
  // assigns new values to those members and never replaces the objects. The order of the fields
  // must match the order of the selector's buttons: button 1 of TableColor edits table_.FontColor.
  const Group groups[] = {
      {"ChartGroup", "ChartColor", "ColorBox1", {&chart_.BGColor, &chart_.FontColor, &chart_.GridColor}},
      {"TableGroup",
       "TableColor",
       "ColorBox2",
       {&table_.BGColor, &table_.FontColor, &table_.FixColor, &table_.FixFontColor}},
      {"StatusGroup", "StatusColor", "ColorBox3", {&status_.BGColor, &status_.FontColor, &status_.Progress}},
  };
  for (size_t i = 0; i < std::size(groups); ++i) {
    const Group& group = groups[i];
    auto* box = new QGroupBox(page);
    box->setObjectName(QLatin1String(group.name));
    ColourRow& row = colours_[i];
    // Copied, because groups is a local array and is gone when the page has been built.
    row.fields = group.fields;
    row.selector = new RadioGroup(group.selector, static_cast<int>(group.fields.size()), 2, box);
    row.selector->setFlat(true);
    row.picker = new ColourPicker(box);
    row.picker->setObjectName(QLatin1String(group.picker));
    row.picker->setMinimumWidth(180);
    // Both slots keep a reference to this element of colours_, so the elements must not move while
    // the dialog lives.
    connect(row.selector, &RadioGroup::chosen, this, [this, &row] { ColourSelectorChange(row); });
    connect(row.picker, &ColourPicker::colourChosen, this,
            [this, &row](int32_t colour) { ColourPickerChange(row, colour); });
    auto* inside = new QHBoxLayout(box);
    inside->addWidget(row.selector, 1);
    inside->addWidget(row.picker, 0, Qt::AlignTop);
    layout->addWidget(box);
  }
  layout->addStretch();
  return page;
}

void TOptionForm::Translate() {
  TranslateWindow(*this, kOptionFormTexts, texts_);
  TranslateWindow(*this, std::span(&kOptionCancelCaption, 1), texts_);
  mqtt_->Translate(texts_);
  owServer_->Translate(texts_);
  // Runs after the window and both separate pages are translated, since their window titles are
  // the source of the tab texts.
  for (int i = 0; i < pages_->count(); ++i)
    pages_->setTabText(i, pages_->widget(i)->windowTitle());
  std::array<QString, 16> names;
  for (size_t i = 0; i < names.size(); ++i)
    names[i] = Q(texts_.Text(kOptionColourNames[i]));
  for (ColourRow& row : colours_)
    row.picker->SetNames(names, Q(texts_.Text(kOptionCustomColour)));
  portsBox_->SetTexts(Q(texts_.Text(kOptionDeviceMissing)), Q(texts_.Text(kOptionSimulatorDevice)),
                      Q(texts_.Text(kOptionNoDevice)));
  // Only this entry gets a tooltip. Its index is looked up by code, so the adapters can be
  // reordered without touching this line.
  portType_->setItemData(AdapterIndex(kPortTypeDS1410E), Q(texts_.Text(kOptionNoLinuxDriver)),
                         Qt::ToolTipRole);
}

// A paused station counts as running: its adapter choice stays locked and its chart lists stay
// empty.
bool TOptionForm::Running() const {
  const TMonitorState state = state_();
  return state == msRunning || state == msPaused;
}

// The built-in pages have consecutive topics in tab order, so the sound page at index 3 has
// kOptionHelpTopic + 3. The MQTT and OwServer pages bring their own topics, so they must stay
// behind the built-in ones or the sums shift.
int TOptionForm::HelpTopic() const {
  if (pages_->currentWidget() == mqtt_) return kHelpMqttPage;
  if (pages_->currentWidget() == owServer_) return kHelpOwServerPage;
  return kOptionHelpTopic + pages_->currentIndex();
}

// When the dialog is already open, the new callback is dropped and the first caller's stays in
// place. Otherwise the controls are loaded before show, so the operator does not see the values of
// the last opening.
bool TOptionForm::Open(bool scaleEditable, std::function<void(bool reconnect)> accepted) {
  if (isVisible()) return false;  // asked again from the tray menu while open
  FormShow();
  tempFormat_->setEnabled(scaleEditable);
  accepted_ = std::move(accepted);
  show();
  return true;
}

// Starts each opening afresh from settings_, which is also how the edits of a cancelled dialog are
// thrown away. loading_ stays set until the end to keep the chart handlers quiet.
void TOptionForm::FormShow() {
  loading_ = true;
  chartChoice_.reset();
  reconnect_ = false;
  // Set before the tab is switched, so that PageControl1Change sees no change and returns.
  // Otherwise it would send a station that is not stopped back to the page left last time.
  page_ = 0;
  pages_->setCurrentIndex(0);
  const bool adapterFree = !Running();
  for (QWidget* choice : std::initializer_list<QWidget*>{portType_, portNum_, portsBox_})
    choice->setEnabled(adapterFree);

  const StationSettings& s = settings_;
  if (const int adapter = AdapterIndex(s.General.PortType); adapter >= 0) portType_->setCurrentIndex(adapter);
  // The assignments go in before PTypeComboChange, which then tells the box which of the ports to
  // show.
  portsBox_->Load(s.Ports, PresentSerialDevices(DeviceFolder));
  PTypeComboChange();
  interval_->SetValue(s.Measurement.IntervalT);
  convTime_->SetValue(s.Measurement.TConvert);
  tempFormat_->Check(s.Measurement.TempFormat);
  for (const auto& [name, flag] : kFlags)
    Check(name)->setChecked(flag(settings_));
  // "Записывать только при изменениях" exactly when AlwaysRb is off.
  findChild<QRadioButton*>(QStringLiteral("AlwaysRb"))->setChecked(s.LogFile.AlwaysRb);
  findChild<QRadioButton*>(QStringLiteral("ChangeRb"))->setChecked(!s.LogFile.AlwaysRb);
  maxSize_->SetValue(s.LogFile.MaxSize1);
  compression_->Check(s.LogFile.CompMethod);
  newName_->Check(s.LogFile.NewNameGroup);
  for (size_t i = 0; i < sounds_.size(); ++i)
    sounds_[i].edit->setText(Q(kSounds[i].file(settings_)));

  // From here on the chart and colour controls edit these copies. LoadChartControls reads chart_,
  // so it has to come after this.
  chart_ = s.Chart;
  table_ = s.Table;
  status_ = s.Status;
  mqtt_->Load(s.Mqtt);
  owServer_->Load(s.OwServer);
  LoadChartControls();
  FillChartLists();
  loading_ = false;
}

void TOptionForm::LoadChartControls() {
  for (const auto& [name, flag] : kChartFlags)
    Check(name)->setChecked(flag(chart_));
  maxLeft_->setValue(chart_.LeftAxisMax);
  minLeft_->setValue(chart_.LeftAxisMin);
  ticks_->setValue(chart_.BottomAxisTicks);
  minorTicks_->setValue(chart_.BottomAxisMinor);
  // Called directly because the toggled handler returns early during loading and would leave the
  // axis bounds in their old state.
  AutoChkClick();
}

// Running leaves the lists empty, so StoreOnOk must not read them as a choice of no sensors; it
// tests Running again before doing so.
void TOptionForm::FillChartLists() {
  chartList_->SetItems(Running() ? std::vector<SensorFacts>{} : sensors_);
}

// Rebuilds the port list for the chosen adapter and selects the stored port if the list has it.
// Stored port 4 is index 3: with DS9097U it is selected, with DS1410E and its two ports the
// selection becomes -1, which StoreOnOk reads as "keep the stored number".
void TOptionForm::PTypeComboChange() {
  const QStringList names = PortNames(portType_->currentIndex());
  portNum_->clear();
  portNum_->addItems(names);
  const int wanted = settings_.General.PortNum - 1;
  portNum_->setCurrentIndex(wanted < names.size() ? wanted : -1);
  portsBox_->ShowPorts(names);
}

void TOptionForm::PageControl1Change(int page) {
  if (page == page_) return;
  // PageControl1Changing: only a stopped station leaves the page it shows.
  if (state_() != msStopped) {
    // Going back emits currentChanged again, this time with page_ itself, and the first test ends
    // that nested call.
    pages_->setCurrentIndex(page_);
    return;
  }
  page_ = page;
  // The pages are told apart by object name, so the colour page may change its place among the
  // tabs.
  if (pages_->widget(page)->objectName() == QLatin1String("ColorSheet")) ColorSheetShow();
}

// Automatic scaling makes the typed bounds irrelevant, so they are greyed, but their values remain
// in chart_.
void TOptionForm::AutoChkClick() {
  const bool automatic = Check("AutoChk")->isChecked();
  maxLeft_->setEnabled(!automatic);
  minLeft_->setEnabled(!automatic);
}

// Counts the sensors on the chart together with those about to move. Reaching the limit exactly is
// allowed; one more refuses the whole move with a warning.
bool TOptionForm::ChartListMoveQuery(int onChart, int moving) {
  if (onChart + moving <= kMaxChartSensors) return true;
  Warning(Q(texts_.Message(Msg::ChartSensorLimit)));
  return false;
}

// Plays the file as typed, even before OK, with the loop box as it stands now.
void TOptionForm::PlaySound(int row) {
  player_.Stop();
  player_.Play(sounds_[static_cast<size_t>(row)].edit->text().trimmed().toStdString(),
               Check("SndLoop")->isChecked());
}

void TOptionForm::ErrorSndEditAfterDialog(int row) {
  QLineEdit* edit = sounds_[static_cast<size_t>(row)].edit;
  const QString chosen = ChooseSoundFile(edit->text());
  if (chosen.isEmpty()) return;
  edit->setText(chosen);
  PlaySound(row);
}

// Runs at each arrival on the page and starts every group at its first colour. FormShow always
// opens on the first tab, so the pickers need no loading there: they are filled here from the
// current copies.
void TOptionForm::ColorSheetShow() {
  for (ColourRow& row : colours_) {
    row.selector->Check(0);
    row.picker->SetColour(*row.fields.front());
  }
}

// Moves the picker to the colour behind the chosen button. With nothing chosen, Checked is
// negative and the picker is left alone.
void TOptionForm::ColourSelectorChange(ColourRow& row) {
  const int item = row.selector->Checked();
  if (item >= 0) row.picker->SetColour(*row.fields[static_cast<size_t>(item)]);
}

// The other direction: the new colour goes through the pointer into the working copy, and reaches
// the settings in StoreOnOk.
void TOptionForm::ColourPickerChange(ColourRow& row, int32_t colour) {
  const int item = row.selector->Checked();
  if (item >= 0) *row.fields[static_cast<size_t>(item)] = colour;
}

// Each field has its own message. The conversion time and log size bounds are cast to whole
// numbers, while the interval's are passed unchanged; the log size message names the minimum
// alone.
void TOptionForm::BoundsError(BoundedEdit* field, const QString& text) {
  const std::string typed = text.toStdString();
  std::string message;
  if (field == convTime_)
    message = texts_.Message(Msg::ConversionTimeRange,
                             {typed, int64_t(field->Minimum()), int64_t(field->Maximum())});
  else if (field == interval_)
    message = texts_.Message(Msg::IntervalRange, {typed, field->Minimum(), field->Maximum()});
  else
    message = texts_.Message(Msg::LogSizeMinimum, {int64_t(field->Minimum())});
  Warning(Q(message));
}

// Accepting and rejecting both pass through here, so a test sound ends either way. Returning
// without calling QDialog::done keeps the dialog open with all edits in place.
void TOptionForm::done(int result) {
  player_.Stop();
  if (result == QDialog::Accepted) {
    // A field the operator changed is checked as leaving it would; one out of bounds keeps the dialog open.
    for (BoundedEdit* field : {interval_, convTime_, maxSize_}) {
      // An untouched field is skipped even if its stored value lies outside the bounds, so an old
      // setting cannot block OK.
      if (!field->isModified() || field->InBounds()) continue;
      // Climbs from the field to the ancestor that is a tab page; indexOf gives -1 for the others.
      // The page is brought up before the check, so the operator sees the field in question.
      for (QWidget* page = field->parentWidget(); page; page = page->parentWidget())
        if (pages_->indexOf(page) >= 0) pages_->setCurrentWidget(page);
      field->CheckBounds();
      return;
    }
    if (const std::string problem = mqtt_->Problem(texts_); !problem.empty()) {
      pages_->setCurrentWidget(mqtt_);
      Warning(Q(problem));
      return;
    }
    // Must come before QDialog::done, which emits finished: the accepted callback expects the new
    // settings and reconnect_ to be in place.
    StoreOnOk();
  }
  QDialog::done(result);
}

void TOptionForm::StoreOnOk() {
  StationSettings& s = settings_;
  const int adapter = portType_->currentIndex();
  const int portType = adapter >= 0 ? kAdapters[adapter].portType : kPortTypeDS9097E;
  // No port selected (a shorter list than the stored number): the stored number stays.
  const int portNum = portNum_->currentIndex() >= 0 ? portNum_->currentIndex() + 1 : s.General.PortNum;
  const std::string port = PortNameFor(static_cast<int16_t>(portType), portNum);
  // Compares the device behind the port in use, before s.Ports is overwritten below. Giving COM2
  // another device asks for a reconnect if COM2 is the selected port; a change to a port not in
  // use is stored without one.
  const bool remapped = PortsOf(s).Resolve(port) != MapOf(portsBox_->Ports()).Resolve(port);
  if (portType != s.General.PortType || portNum != s.General.PortNum || remapped) {
    s.General.PortType = portType;
    s.General.PortNum = portNum;
    reconnect_ = true;
  }
  s.Ports = portsBox_->Ports();

  // Only fields the operator touched are read back, and a text that yields no number leaves the
  // stored value, as value_or falls back to it.
  if (interval_->isModified())
    s.Measurement.IntervalT = interval_->Number().value_or(s.Measurement.IntervalT);
  if (convTime_->isModified())
    s.Measurement.TConvert = static_cast<int>(convTime_->Number().value_or(s.Measurement.TConvert));
  if (maxSize_->isModified())
    s.LogFile.MaxSize1 = static_cast<int>(maxSize_->Number().value_or(s.LogFile.MaxSize1));
  // A group with no button chosen reports a negative index; the setting then keeps its value. The
  // same holds for the two groups below.
  if (const int unit = tempFormat_->Checked(); unit >= 0)
    s.Measurement.TempFormat = static_cast<TTempFormat>(unit);
  for (const auto& [name, flag] : kFlags)
    flag(s) = Check(name)->isChecked();
  s.LogFile.AlwaysRb = findChild<QRadioButton*>(QStringLiteral("AlwaysRb"))->isChecked();
  if (const int method = compression_->Checked(); method >= 0) s.LogFile.CompMethod = method;
  if (const int period = newName_->Checked(); period >= 0) s.LogFile.NewNameGroup = period;
  // Trimmed, so that blanks around a path do not become part of the file name.
  for (size_t i = 0; i < sounds_.size(); ++i)
    kSounds[i].file(s) = sounds_[i].edit->text().trimmed().toStdString();

  s.Chart = chart_;
  s.Table = table_;
  s.Status = status_;
  mqtt_->Store(s.Mqtt);
  owServer_->Store(s.OwServer);
  // No value means that no choice was offered, which differs from a choice that happens to be
  // empty. It is set only while the station is neither running nor paused, when the lists were
  // filled.
  chartChoice_.reset();
  if (!Running()) chartChoice_ = chartList_->OnChart();
}

}  // namespace fw
