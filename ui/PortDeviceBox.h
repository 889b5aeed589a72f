#pragma once
// The box beside the port choice: for each port name of the chosen adapter, the device that section
// [Ports] maps it to, with the choice of the serial devices present and the simulated network. A device
// that is not there is shown as missing. The box edits its own copy of the map.

#include <QGroupBox>
#include <string>
#include <utility>
#include <vector>

#include "station/PortDevices.h"

class QComboBox;
class QGridLayout;

namespace fw {

using PortList = std::vector<std::pair<std::string, std::string>>;

class PortDeviceBox : public QGroupBox {
  Q_OBJECT
 public:
  explicit PortDeviceBox(QWidget* parent = nullptr);

  // `missing` takes the value for "%s"; `simulator` names the simulated network, `none` an empty value.
  void SetTexts(const QString& missing, const QString& simulator, const QString& none);
  // The map to edit and the serial devices present now.
  void Load(const PortList& ports, const std::vector<std::string>& present);
  // One row for each of these port names.
  void ShowPorts(const QStringList& names);
  const PortList& Ports() const { return ports_; }
  // The row of a port name, null when it is not shown.
  QComboBox* DeviceCombo(const QString& portName) const;
  QString DeviceText(const PortDeviceChoice& choice) const;

 private:
  std::string& ValueOf(const std::string& portName);

  QGridLayout* grid_;
  PortList ports_;
  std::vector<std::string> present_;
  QStringList shown_;
  QString missing_ = QStringLiteral("%s ?");
  QString simulator_ = QString::fromLatin1(kSimulatorPortValue);
  QString none_ = QStringLiteral("-");
};

}  // namespace fw
