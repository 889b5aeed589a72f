#pragma once
// The controls of the sensor manager's right-hand pages, laid out with their built-in captions. Component
// names follow the window's language-file keys ("TManagerForm", "SensorOn.Caption" and so on).

#include <array>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QWidget;

namespace fw {

// One direction's alarm output ("Максимальная" or "Минимальная").
struct OutputControls {
  QLabel* unitLabel;
  QLineEdit* limit;
  QComboBox* device;
  QLineEdit* type;
  QLineEdit* bit;
};

struct ThermometerPage {
  QWidget* page;
  QTabWidget* tabs;
  QCheckBox* sensorOn;
  QLineEdit* serial;
  QLabel* thByte;
  QLabel* tlByte;
  QCheckBox* logOn;
  QCheckBox* soundOn;
  QDoubleSpinBox* correction;
  QLabel* correctionUnit;
  QPlainTextEdit* memo;
  QCheckBox* signalOn;
  OutputControls max, min;
};

struct SwitchPage {
  QWidget* page;
  QLineEdit* serial;
  QPushButton* toggle;
  QLabel* led;
  QLabel* status;
};

struct PortPage {
  QWidget* page;
  QLineEdit* address;
  std::array<QPushButton*, 8> bits;
  QLineEdit* value;
  QCheckBox* invert;
  QLabel* description;
};

struct ManagerPages {
  QStackedWidget* stack;
  QWidget* first;
  ThermometerPage thermometer;
  SwitchPage sw;
  PortPage port;
};

// The built-in caption of a component of the manager's window (its "Path.Caption" key).
const char* ManagerCaption(const char* key);

ManagerPages BuildManagerPages(QWidget* parent);

}  // namespace fw
