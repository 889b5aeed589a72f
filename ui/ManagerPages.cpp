/*
 * Builds the widgets of the manager's page area and hands them back as plain structs of pointers;
 * no device is read or written here. BuildManagerPages creates the stack, then has one builder per
 * device kind make its page, and the builders share small helpers that create, name and caption a
 * widget. The widgets belong to their Qt parents, so the returned pointers are borrowed and dangle
 * once the parent is deleted. Captions come from one table, looked up by a key formed from the
 * object name, so renaming a widget here also means changing its table entry.
 */
#include "ui/ManagerPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstring>

#include "station/ManagerTexts.h"

namespace fw {
namespace {

constexpr int kLedSize = 20;
// Bound on either side of zero for the correction spin box, which clamps what it is given: setting
// 120 shows 99.99.
constexpr double kCorrectionRange = 99.99;

// Returns the same pointer with its own type, so creating, naming and storing a widget fit in one
// expression. Qt copies the name, which lets callers pass the c_str() of a temporary string.
template <class Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// One name serves as both object name and text key: "AdrLabel" looks up "AdrLabel.Caption". A key
// that isn't in the table still gives a label, but an empty one.
QLabel* Caption(const char* name, QWidget* parent) {
  const std::string key = std::string(name) + ".Caption";
  return Named(new QLabel(QString::fromUtf8(ManagerCaption(key.c_str())), parent), name);
}

template <class Button>
Button* CaptionedButton(const char* name, QWidget* parent) {
  const std::string key = std::string(name) + ".Caption";
  return Named(new Button(QString::fromUtf8(ManagerCaption(key.c_str())), parent), name);
}

// Read-only stops typing, not setText, so code can still fill the field and the operator can still
// select and copy from it.
QLineEdit* ReadOnlyField(const char* name, QWidget* parent) {
  auto* field = Named(new QLineEdit(parent), name);
  field->setReadOnly(true);
  return field;
}

// The pattern starts at zero digits, so an empty field counts as valid and whoever reads the text
// has to handle it. With digits = 4, "", "3F" and "03F8" all pass, while a fifth digit is refused.
QLineEdit* HexField(const char* name, int digits, QWidget* parent) {
  auto* field = Named(new QLineEdit(parent), name);
  field->setMaxLength(digits);
  field->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,%1}").arg(digits)), field));
  // Typed digits show in upper case.
  QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
    // setText moves the cursor to the end, so the position is saved first and put back; otherwise
    // a digit typed in the middle would throw the cursor to the end. The handler doesn't call
    // itself, because textEdited is emitted for the operator's edits and not for setText.
    const int at = field->cursorPosition();
    field->setText(text.toUpper());
    field->setCursorPosition(at);
  });
  return field;
}

// Builds the limit and output group for one end of the range and places it in the given grid row.
// The prefix makes the two calls differ in object names and caption keys, as in "MaxGroup.Caption"
// against "MinGroup.Caption". The unit label and the device list are left empty here.
OutputControls BuildOutput(bool maximum, QWidget* parent, QGridLayout* grid, int row) {
  const char* prefix = maximum ? "Max" : "Min";
  auto name = [prefix](const char* rest) { return std::string(prefix) + rest; };
  auto* group = new QGroupBox(parent);
  group->setObjectName(QString::fromStdString(name("Group")));
  group->setTitle(QString::fromUtf8(ManagerCaption((name("Group") + ".Caption").c_str())));
  OutputControls controls{};
  controls.unitLabel = Named(new QLabel(group), maximum ? "MaxLabel" : "MinLabel");
  controls.limit = Named(new QLineEdit(group), maximum ? "MaxTEdit" : "MinTEdit");
  // Whole numbers only. The validator limits typing, yet an empty field or a lone minus counts as
  // unfinished input and can stay there, so the text must still be checked when it is read.
  controls.limit->setValidator(new QIntValidator(-99999, 99999, controls.limit));
  controls.limit->setMaximumWidth(80);
  controls.device = Named(new QComboBox(group), maximum ? "ISMax" : "ISMin");
  controls.device->setMinimumContentsLength(14);
  controls.type = ReadOnlyField(maximum ? "TypeMax" : "TypeMin", group);
  controls.type->setMaximumWidth(90);
  controls.bit = HexField(maximum ? "BitMax" : "BitMin", 1, group);
  controls.bit->setMaximumWidth(40);
  auto* layout = new QGridLayout(group);
  layout->addWidget(controls.unitLabel, 0, 0);
  layout->addWidget(controls.limit, 0, 1);
  layout->addWidget(Caption(name("DeviceLabel").c_str(), group), 1, 0);
  // Spans columns 1 to 3, so the device list is as wide as the type field, bit label and bit field
  // together in the row below.
  layout->addWidget(controls.device, 1, 1, 1, 3);
  layout->addWidget(Caption(name("TypeLabel").c_str(), group), 2, 0);
  layout->addWidget(controls.type, 2, 1);
  layout->addWidget(Caption(name("BitLabel").c_str(), group), 2, 2, Qt::AlignRight);
  layout->addWidget(controls.bit, 2, 3);
  grid->addWidget(group, row, 0);
  return controls;
}

ThermometerPage BuildThermometerPage(QWidget* parent) {
  ThermometerPage t{};
  t.page = Named(new QWidget(parent), "TempPage");
  t.tabs = Named(new QTabWidget(t.page), "TempTabs");
  // Both tabs start without a parent; addTab below hands them to the tab widget, which then
  // deletes them with the page.
  auto* main = Named(new QWidget, "MainTab");
  auto* alarm = Named(new QWidget, "AlarmTab");
  t.tabs->addTab(main, QString::fromUtf8(ManagerCaption("MainTab.Caption")));
  t.tabs->addTab(alarm, QString::fromUtf8(ManagerCaption("AlarmTab.Caption")));
  (new QVBoxLayout(t.page))->addWidget(t.tabs);

  t.sensorOn = CaptionedButton<QCheckBox>("SensorOn", main);
  t.serial = ReadOnlyField("SerialID", main);
  t.thByte = Named(new QLabel(main), "THByte");
  t.tlByte = Named(new QLabel(main), "TLByte");
  t.logOn = CaptionedButton<QCheckBox>("LogOn", main);
  t.soundOn = CaptionedButton<QCheckBox>("SoundOn", main);
  t.correction = Named(new QDoubleSpinBox(main), "InAccEdit");
  // Decimals are set before the range because the spin box rounds its bounds to the decimals in
  // force: with one decimal, 99.99 would become 100.0.
  t.correction->setDecimals(2);
  t.correction->setRange(-kCorrectionRange, kCorrectionRange);
  t.correction->setSingleStep(0.1);
  t.correctionUnit = Named(new QLabel(main), "InAccLabel");
  t.memo = Named(new QPlainTextEdit(main), "MemoSens");
  t.memo->setReadOnly(true);
  t.memo->setMaximumHeight(70);
  auto* bytes = new QHBoxLayout;
  bytes->addWidget(t.thByte);
  bytes->addWidget(t.tlByte);
  bytes->addStretch();
  auto* correction = new QHBoxLayout;
  correction->addWidget(t.correction);
  correction->addWidget(t.correctionUnit);
  correction->addStretch();
  auto* form = new QFormLayout;
  form->addRow(Caption("SerialLabel", main), t.serial);
  form->addRow(Caption("UserBytesLabel", main), bytes);
  form->addRow(Caption("CorrectionLabel", main), correction);
  auto* mainLayout = new QVBoxLayout(main);
  mainLayout->addWidget(t.sensorOn);
  mainLayout->addLayout(form);
  mainLayout->addWidget(t.logOn);
  mainLayout->addWidget(t.soundOn);
  mainLayout->addWidget(t.memo);
  mainLayout->addStretch();

  t.signalOn = CaptionedButton<QCheckBox>("SignalOn", alarm);
  auto* grid = new QGridLayout;
  t.max = BuildOutput(true, alarm, grid, 0);
  t.min = BuildOutput(false, alarm, grid, 1);
  auto* alarmLayout = new QVBoxLayout(alarm);
  alarmLayout->addWidget(t.signalOn);
  alarmLayout->addLayout(grid);
  alarmLayout->addStretch();
  return t;
}

SwitchPage BuildSwitchPage(QWidget* parent) {
  SwitchPage s{};
  s.page = Named(new QWidget(parent), "SwPage");
  s.serial = ReadOnlyField("SerialIDSw", s.page);
  s.toggle = Named(new QPushButton(s.page), "Switch");
  // Checkable, so a click flips the button's own state before the click handler runs. The button
  // has no text yet, and the minimum width keeps it from shrinking around the empty caption.
  s.toggle->setCheckable(true);
  s.toggle->setMinimumWidth(120);
  s.led = Named(new QLabel(s.page), "Led");
  s.led->setFixedSize(kLedSize, kLedSize);
  s.led->setFrameShape(QFrame::Box);
  s.status = Named(new QLabel(s.page), "ErrLabel");
  s.status->setWordWrap(true);
  auto* lamp = new QVBoxLayout;
  lamp->addWidget(Caption("LevelLabel", s.page), 0, Qt::AlignHCenter);
  lamp->addWidget(s.led, 0, Qt::AlignHCenter);
  auto* controls = new QHBoxLayout;
  controls->addWidget(s.toggle);
  controls->addSpacing(30);
  controls->addLayout(lamp);
  controls->addStretch();
  auto* layout = new QVBoxLayout(s.page);
  layout->addWidget(Caption("SerialSwLabel", s.page));
  layout->addWidget(s.serial);
  layout->addSpacing(12);
  layout->addLayout(controls);
  layout->addSpacing(12);
  layout->addWidget(s.status);
  layout->addStretch();
  return s;
}

PortPage BuildPortPage(QWidget* parent) {
  PortPage p{};
  p.page = Named(new QWidget(parent), "PortPage");
  p.address = HexField("AdrPort", 4, p.page);
  p.address->setMaximumWidth(80);
  auto* group =
      Named(new QGroupBox(QString::fromUtf8(ManagerCaption("ValueGroup.Caption")), p.page), "ValueGroup");
  auto* bits = new QHBoxLayout;
  bits->addWidget(Caption("BitsLabel", group));
  // The index, the number on the button and the object name agree: p.bits[3] shows "3" and is
  // named "Bit3". Bit 0 stands leftmost. The buttons are checkable and not in an exclusive group,
  // so several can be down at once.
  for (int i = 0; i < 8; ++i) {
    p.bits[i] = Named(new QPushButton(QString::number(i), group), ("Bit" + std::to_string(i)).c_str());
    p.bits[i]->setCheckable(true);
    p.bits[i]->setFixedWidth(28);
    bits->addWidget(p.bits[i]);
  }
  bits->addStretch();
  p.value = ReadOnlyField("ValuePort", group);
  p.value->setMaximumWidth(40);
  auto* value = new QHBoxLayout;
  value->addWidget(p.value);
  value->addWidget(Caption("HexLabel", group));
  value->addStretch();
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addLayout(bits);
  groupLayout->addLayout(value);
  p.invert = CaptionedButton<QCheckBox>("InvertValue", p.page);
  p.description = Named(new QLabel(p.page), "PortDesc");
  auto* address = new QHBoxLayout;
  address->addWidget(Caption("AdrLabel", p.page));
  address->addWidget(p.address);
  address->addStretch();
  auto* layout = new QVBoxLayout(p.page);
  layout->addLayout(address);
  layout->addWidget(group);
  layout->addWidget(p.invert);
  layout->addWidget(p.description);
  layout->addStretch();
  return p;
}

}  // namespace

// Linear search in which the first matching key wins. An unknown key gives an empty string, never
// null, so callers can pass the result straight to QString::fromUtf8. They read it up to a
// terminating zero, so table texts must be zero-terminated.
const char* ManagerCaption(const char* key) {
  for (const TextDefault& text : kManagerFormTexts)
    if (text.key == key) return text.text.data();
  return "";
}

ManagerPages BuildManagerPages(QWidget* parent) {
  ManagerPages pages{};
  pages.stack = Named(new QStackedWidget(parent), "OptionSensor");
  pages.first = Named(new QLabel(pages.stack), "FirstPage");
  // The cast holds because the line above created this page as a QLabel; it must change if the
  // first page becomes another widget type.
  static_cast<QLabel*>(pages.first)->setPixmap(QIcon(QStringLiteral(":/icons/frostwarden.svg")).pixmap(96));
  static_cast<QLabel*>(pages.first)->setAlignment(Qt::AlignCenter);
  pages.thermometer = BuildThermometerPage(pages.stack);
  pages.sw = BuildSwitchPage(pages.stack);
  pages.port = BuildPortPage(pages.stack);
  // The order fixes the stack indexes: first page 0, thermometer 1, switch 2, port 3. The stack
  // makes the first widget added its current one, so the picture page shows until another is
  // chosen.
  for (QWidget* page : {pages.first, pages.thermometer.page, pages.sw.page, pages.port.page})
    pages.stack->addWidget(page);
  return pages;
}

}  // namespace fw
