#pragma once
// The options dialog's page "MQTT": where the station publishes its readings. The password itself is never
// typed here: the page names the file that holds it.

#include <QWidget>

#include "station/MqttSettings.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace fw {

class StationTexts;

// The help topic of the page.
inline constexpr int kHelpMqttPage = 32;

class MqttPage : public QWidget {
  Q_OBJECT
 public:
  explicit MqttPage(QWidget* parent = nullptr);

  void Translate(const StationTexts& texts);
  void Load(const MqttKeys& keys);
  void Store(MqttKeys& keys) const;
  // Why the broker would refuse the topics as typed, in the operator's language; empty when it would not.
  std::string Problem(const StationTexts& texts) const;

 private:
  void EnabledChange();

  QCheckBox* enabled_;
  QLineEdit* host_;
  QSpinBox* port_;
  QCheckBox* tls_;
  QLineEdit* caFile_;
  QLineEdit* user_;
  QLineEdit* passwordFile_;
  QLineEdit* prefix_;
  QCheckBox* retain_;
  QCheckBox* discovery_;
  QLineEdit* discoveryPrefix_;
};

}  // namespace fw
