#include "ui/OwServerPage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <array>

#include "station/StationTexts.h"
#include "station/TextRegistry.h"
#include "ui/WindowTranslator.h"

namespace fw {
namespace {

constexpr auto kOwServerPageTexts = std::to_array<TextDefault>({
    {"TOptionForm", "OwServerSheet.Caption", "OWFS"},
    {"TOptionForm", "OwServerEnabledChk.Caption", "Отвечать клиентам OWFS (протокол owserver)"},
    {"TOptionForm", "OwServerAddressLabel.Caption", "Адрес:"},
    {"TOptionForm", "OwServerPortLabel.Caption", "Порт:"},
    {"TOptionForm", "OwServerNoteLabel.Caption",
     "Клиенты (owread, owhttpd, Home Assistant) получают показания последнего цикла и ничего не могут "
     "изменить. Адрес 0.0.0.0 открывает станцию всей сети."},
});
const TextTableRegistration kRegistered(kOwServerPageTexts);

}  // namespace

OwServerPage::OwServerPage(QWidget* parent)
    : QWidget(parent),
      enabled_(new QCheckBox(this)),
      address_(new QLineEdit(this)),
      port_(new QSpinBox(this)) {
  setObjectName(QStringLiteral("OwServerSheet"));
  enabled_->setObjectName(QStringLiteral("OwServerEnabledChk"));
  address_->setObjectName(QStringLiteral("OwServerAddressEdit"));
  port_->setObjectName(QStringLiteral("OwServerPortEdit"));
  port_->setRange(1, 65535);
  auto* note = new QLabel(this);
  note->setObjectName(QStringLiteral("OwServerNoteLabel"));
  note->setWordWrap(true);
  auto* addressLabel = new QLabel(this);
  addressLabel->setObjectName(QStringLiteral("OwServerAddressLabel"));
  auto* portLabel = new QLabel(this);
  portLabel->setObjectName(QStringLiteral("OwServerPortLabel"));
  auto* form = new QFormLayout(this);
  form->addRow(enabled_);
  form->addRow(addressLabel, address_);
  form->addRow(portLabel, port_);
  form->addRow(note);
  connect(enabled_, &QCheckBox::toggled, this, &OwServerPage::EnabledChange);
}

void OwServerPage::Translate(const StationTexts& texts) {
  TranslatePage(*this, kOwServerPageTexts, texts);
}

void OwServerPage::EnabledChange() {
  address_->setEnabled(enabled_->isChecked());
  port_->setEnabled(enabled_->isChecked());
}

void OwServerPage::Load(const OwServerKeys& keys) {
  enabled_->setChecked(keys.Enabled);
  address_->setText(QString::fromStdString(keys.Address));
  port_->setValue(keys.Port);
  EnabledChange();
}

void OwServerPage::Store(OwServerKeys& keys) const {
  keys.Enabled = enabled_->isChecked();
  keys.Address = address_->text().toStdString();
  keys.Port = port_->value();
  CheckOwServerKeys(keys);
}

}  // namespace fw
