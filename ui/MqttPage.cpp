/*
 * Builds the MQTT options form and moves its values between the widgets and an MqttKeys. Load
 * fills the widgets and then greys out what does not apply, Store reads them back with surrounding
 * blanks removed, and Problem runs Store on a scratch copy to test the topics before anything is
 * saved. EnabledChange derives the enabled state of the fields from two check boxes, so it can be
 * called at any time and in any order.
 */
#include "ui/MqttPage.h"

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

// The part of each key before the dot is an object name given in the constructor, so a widget and
// its row here must be renamed together. MqttSheet is the page itself.
constexpr auto kMqttPageTexts = std::to_array<TextDefault>({
    {"TOptionForm", "MqttSheet.Caption", "MQTT"},
    {"TOptionForm", "MqttEnabledChk.Caption", "Публиковать показания на брокере MQTT"},
    {"TOptionForm", "MqttHostLabel.Caption", "Брокер:"},
    {"TOptionForm", "MqttPortLabel.Caption", "Порт (0: 1883, с TLS 8883):"},
    {"TOptionForm", "MqttTlsChk.Caption", "Шифровать соединение (TLS)"},
    {"TOptionForm", "MqttCAFileLabel.Caption", "Сертификат центра (CA):"},
    {"TOptionForm", "MqttUserLabel.Caption", "Пользователь:"},
    {"TOptionForm", "MqttPasswordFileLabel.Caption", "Файл с паролем (только для владельца):"},
    {"TOptionForm", "MqttPrefixLabel.Caption",
     "Префикс тем (пусто: frostwarden/имя компьютера-метка папки):"},
    {"TOptionForm", "MqttRetainChk.Caption", "Брокер хранит последние показания"},
    {"TOptionForm", "MqttDiscoveryChk.Caption", "Обнаружение в Home Assistant"},
    {"TOptionForm", "MqttDiscoveryPrefixLabel.Caption", "Префикс обнаружения:"},
});
// Built during static initialisation. The table it takes is constexpr, so it is ready whatever
// order the program's other static objects are built in.
const TextTableRegistration kRegistered(kMqttPageTexts);

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Hands back the same pointer, so a widget can be created and named inside the constructor's
// initialiser list.
template <class Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

}  // namespace

MqttPage::MqttPage(QWidget* parent)
    : QWidget(parent),
      enabled_(Named(new QCheckBox(this), "MqttEnabledChk")),
      host_(Named(new QLineEdit(this), "MqttHostEdit")),
      port_(Named(new QSpinBox(this), "MqttPortEdit")),
      tls_(Named(new QCheckBox(this), "MqttTlsChk")),
      caFile_(Named(new QLineEdit(this), "MqttCAFileEdit")),
      user_(Named(new QLineEdit(this), "MqttUserEdit")),
      passwordFile_(Named(new QLineEdit(this), "MqttPasswordFileEdit")),
      prefix_(Named(new QLineEdit(this), "MqttPrefixEdit")),
      retain_(Named(new QCheckBox(this), "MqttRetainChk")),
      discovery_(Named(new QCheckBox(this), "MqttDiscoveryChk")),
      discoveryPrefix_(Named(new QLineEdit(this), "MqttDiscoveryPrefixEdit")) {
  setObjectName(QStringLiteral("MqttSheet"));
  // 0 has to stay in the range: as the caption says, it stands for 1883, or 8883 with TLS.
  port_->setRange(0, 65535);
  auto* form = new QFormLayout(this);
  form->addRow(enabled_);
  // The order here is the order on screen. A null label marks a check box, which carries its own
  // caption and takes the whole row.
  const std::pair<const char*, QWidget*> rows[] = {{"MqttHostLabel", host_},
                                                   {"MqttPortLabel", port_},
                                                   {nullptr, tls_},
                                                   {"MqttCAFileLabel", caFile_},
                                                   {"MqttUserLabel", user_},
                                                   {"MqttPasswordFileLabel", passwordFile_},
                                                   {"MqttPrefixLabel", prefix_},
                                                   {nullptr, retain_},
                                                   {nullptr, discovery_},
                                                   {"MqttDiscoveryPrefixLabel", discoveryPrefix_}};
  for (const auto& [label, field] : rows) {
    if (label)
      form->addRow(Named(new QLabel(this), label), field);
    else
      form->addRow(field);
  }
  connect(enabled_, &QCheckBox::toggled, this, &MqttPage::EnabledChange);
  connect(discovery_, &QCheckBox::toggled, this, &MqttPage::EnabledChange);
}

void MqttPage::Translate(const StationTexts& texts) {
  TranslatePage(*this, kMqttPageTexts, texts);
}

// findChildren goes down the whole tree, so the labels are greyed with their fields. The discovery
// prefix comes after the loop because the loop would switch it on again: with publishing on and
// discovery off, it alone stays grey.
void MqttPage::EnabledChange() {
  for (QWidget* field : findChildren<QWidget*>())
    if (field != enabled_) field->setEnabled(enabled_->isChecked());
  discoveryPrefix_->setEnabled(enabled_->isChecked() && discovery_->isChecked());
}

void MqttPage::Load(const MqttKeys& keys) {
  enabled_->setChecked(keys.Enabled);
  host_->setText(Q(keys.Host));
  port_->setValue(keys.Port);
  tls_->setChecked(keys.TLS);
  caFile_->setText(Q(keys.CAFile));
  user_->setText(Q(keys.User));
  passwordFile_->setText(Q(keys.PasswordFile));
  prefix_->setText(Q(keys.Prefix));
  retain_->setChecked(keys.Retain);
  discovery_->setChecked(keys.Discovery);
  discoveryPrefix_->setText(Q(keys.DiscoveryPrefix));
  // Needed even though the check boxes are connected: toggled is silent when setChecked changes
  // nothing, so a new page loaded with Enabled false would otherwise keep its fields active.
  EnabledChange();
}

// Greyed fields are stored as well, so switching publishing off does not lose the broker's
// details.
void MqttPage::Store(MqttKeys& keys) const {
  keys.Enabled = enabled_->isChecked();
  keys.Host = host_->text().trimmed().toStdString();
  // Trimming comes first, so a host of nothing but blanks also becomes localhost.
  if (keys.Host.empty()) keys.Host = "localhost";
  keys.Port = port_->value();
  keys.TLS = tls_->isChecked();
  keys.CAFile = caFile_->text().trimmed().toStdString();
  keys.User = user_->text().trimmed().toStdString();
  keys.PasswordFile = passwordFile_->text().trimmed().toStdString();
  keys.Prefix = prefix_->text().trimmed().toStdString();
  keys.Retain = retain_->isChecked();
  keys.Discovery = discovery_->isChecked();
  keys.DiscoveryPrefix = discoveryPrefix_->text().trimmed().toStdString();
}

// Works on local keys and leaves the caller's settings alone. With publishing off the topics are
// not tested, so a half-filled page can still be accepted.
std::string MqttPage::Problem(const StationTexts& texts) const {
  MqttKeys keys;
  Store(keys);
  return keys.Enabled ? TopicProblem(keys, texts) : std::string();
}

}  // namespace fw
