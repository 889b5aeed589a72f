#include "ui/PortDeviceBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "base/Text.h"

namespace fw {

PortDeviceBox::PortDeviceBox(QWidget* parent) : QGroupBox(parent), grid_(new QGridLayout(this)) {
  setObjectName(QStringLiteral("PortsBox"));
  grid_->setColumnStretch(1, 1);
}

void PortDeviceBox::SetTexts(const QString& missing, const QString& simulator, const QString& none) {
  missing_ = missing;
  simulator_ = simulator;
  none_ = none;
  ShowPorts(QStringList(shown_));
}

void PortDeviceBox::Load(const PortList& ports, const std::vector<std::string>& present) {
  ports_ = ports;
  present_ = present;
}

std::string& PortDeviceBox::ValueOf(const std::string& portName) {
  for (auto& [name, value] : ports_)
    if (SameText(name, portName)) return value;
  return ports_.emplace_back(portName, std::string()).second;
}

QString PortDeviceBox::DeviceText(const PortDeviceChoice& choice) const {
  QString text = choice.value.empty()                  ? none_
                 : choice.value == kSimulatorPortValue ? simulator_
                                                       : QString::fromStdString(choice.value);
  return choice.missing ? QString(missing_).replace(QLatin1String("%s"), text) : text;
}

void PortDeviceBox::ShowPorts(const QStringList& names) {
  while (QLayoutItem* item = grid_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  shown_ = names;
  for (int row = 0; row < names.size(); ++row) {
    const std::string name = names[row].toStdString();
    auto* label = new QLabel(names[row], this);
    auto* combo = new QComboBox(this);
    combo->setObjectName(names[row] + QStringLiteral("Device"));
    for (const PortDeviceChoice& choice : PortDeviceChoices(name, ValueOf(name), present_))
      combo->addItem(DeviceText(choice), QString::fromStdString(choice.value));
    combo->setCurrentIndex(0);  // the current value comes first
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, name](int index) {
      if (index >= 0) ValueOf(name) = combo->itemData(index).toString().toStdString();
    });
    grid_->addWidget(label, row, 0);
    grid_->addWidget(combo, row, 1);
  }
}

QComboBox* PortDeviceBox::DeviceCombo(const QString& portName) const {
  return findChild<QComboBox*>(portName + QStringLiteral("Device"));
}

}  // namespace fw
