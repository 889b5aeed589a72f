/*
 * Builds the filter dialog and moves values between its controls and one working copy of the
 * settings, filter_. Showing the dialog runs Load, which fills the copy from the store and the
 * controls from the copy. After that, check boxes and pickers write each change straight into the
 * copy, while the sensor name is picked up when the dialog ends. Only an accepted result saves the
 * copy, so a cancelled edit is dropped and overwritten by the next Load.
 */
#include "ui/LogFilterUnit1.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/Text.h"
#include "station/LogWindowTexts.h"
#include "ui/QtDateTime.h"

namespace fw {

namespace {

constexpr int kNameLength = 30;

}  // namespace

TLogFilterForm::TLogFilterForm(const SettingsStore& store, const StationTexts& texts,
                               std::function<TDateTime()> clock, QWidget* parent)
    : QDialog(parent), store_(store), texts_(texts), clock_(std::move(clock)), name_(new QLineEdit(this)) {
  setObjectName("LogFilterForm");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  for (int option = 0; option < 3; ++option) {
    boxes_[static_cast<size_t>(option)] = new QCheckBox(this);
    layout->addWidget(boxes_[static_cast<size_t>(option)]);
  }
  // These pointers into filter_ follow the order of pickers_. They stay valid because Load assigns
  // into filter_ and does not replace the object.
  limits_ = {&filter_.MinDate, &filter_.MaxDate, &filter_.MinTime, &filter_.MaxTime};
  const char* groupNames[] = {"DateGroup", "TimeGroup", "NameGroup"};
  for (int group = 0; group < 3; ++group) {
    auto* box = new QGroupBox(this);
    box->setObjectName(groupNames[group]);
    auto* row = new QHBoxLayout(box);
    auto* check = new QCheckBox(box);
    // Boxes 0 to 2 are the free-standing options; 3, 4 and 5 switch the date, time and name
    // groups.
    boxes_[static_cast<size_t>(3 + group)] = check;
    row->addWidget(check);
    if (group < 2) {
      for (int end = 0; end < 2; ++end) {
        auto* picker = new QDateTimeEdit(box);
        picker->setDisplayFormat(group == 0 ? "dd.MM.yyyy" : "HH:mm:ss");
        picker->setCalendarPopup(group == 0);
        // Two pickers per group: the upper time limit has group 1 and end 1, so its index is 3.
        const size_t index = static_cast<size_t>(2 * group + end);
        pickers_[index] = picker;
        // Only what the operator changes replaces the stored value, so the rest round-trips exactly.
        connect(picker, &QDateTimeEdit::dateTimeChanged, this,
                [this, index](const QDateTime& value) { *limits_[index] = FromQDateTime(value); });
        if (end == 1) row->addWidget(new QLabel("------", box));
        row->addWidget(picker);
      }
    } else {
      name_->setMaxLength(kNameLength);
      // textEdited reports the operator's typing and not setText, so the upper-casing does not
      // call itself again. setText moves the cursor to the end, hence the saved position.
      connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int cursor = name_->cursorPosition();
        name_->setText(text.toUpper());
        name_->setCursorPosition(cursor);
      });
      row->addWidget(name_, 1);
    }
    layout->addWidget(box);
  }
  for (int option = 0; option < 6; ++option)
    connect(boxes_[static_cast<size_t>(option)], &QCheckBox::toggled, this,
            [this, option](bool checked) { filter_.Option[static_cast<size_t>(option)] = checked; });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  Translate();
}

// The groups are found by the object names given in the constructor; both places must use the same
// strings.
void TLogFilterForm::Translate() {
  auto text = [this](const TextDefault& t) { return QString::fromStdString(texts_.Text(t)); };
  setWindowTitle(text(logtext::FilterCaption));
  boxes_[0]->setText(text(logtext::IgnoreErrors));
  boxes_[1]->setText(text(logtext::HighAlarm));
  boxes_[2]->setText(text(logtext::LowAlarm));
  findChild<QGroupBox*>("DateGroup")->setTitle(text(logtext::DateGroup));
  findChild<QGroupBox*>("TimeGroup")->setTitle(text(logtext::TimeGroup));
  findChild<QGroupBox*>("NameGroup")->setTitle(text(logtext::NameGroup));
  auto* buttons = findChild<QDialogButtonBox*>();
  buttons->button(QDialogButtonBox::Ok)->setText(text(logtext::FilterOk));
  buttons->button(QDialogButtonBox::Cancel)->setText(text(logtext::FilterCancel));
}

void TLogFilterForm::Load() {
  filter_ = store_.Filter(clock_());
  const LogFilterSettings loaded = filter_;
  for (size_t option = 0; option < boxes_.size(); ++option) {
    const QSignalBlocker quiet(boxes_[option]);
    boxes_[option]->setChecked(loaded.Option[option]);
  }
  for (size_t i = 0; i < pickers_.size(); ++i) {
    // Blocked signals keep this filling from counting as an edit, which would write the picker's
    // value back over the stored limit.
    const QSignalBlocker quiet(pickers_[i]);
    pickers_[i]->setDateTime(ToQDateTime(*limits_[i]));
  }
  name_->setText(QString::fromStdString(loaded.SensorName));
}

void TLogFilterForm::showEvent(QShowEvent* event) {
  Translate();
  Load();
  QDialog::showEvent(event);
}

void TLogFilterForm::done(int result) {
  if (result == Accepted) {
    // Load's setText does not pass through the upper-casing of typed text, so the name is
    // normalised here for both sources.
    filter_.SensorName = UpperCase(Trim(name_->text().toStdString()));
    store_.Save(filter_);
  }
  QDialog::done(result);
}

}  // namespace fw
