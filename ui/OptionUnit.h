#pragma once
// TOptionForm: the modal dialog "Настройка" on the controller's settings: adapter and port (with the
// device each port name is mapped to), measuring, start-up, log, chart, sounds and colours. The chart block
// and the seven table and status-line colours are edited in a private copy as the operator clicks; every
// other control is read once on OK. Cancel stores nothing. The controller applies the settings after OK.

#include <QDialog>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devices/SensorFacts.h"
#include "station/MonitorState.h"
#include "station/Settings.h"
#include "station/SoundPlayer.h"
#include "station/StationTexts.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace fw {

class BoundedEdit;
class MqttPage;
class OwServerPage;
class ChartLists;
class ColourPicker;
class PortDeviceBox;
class RadioGroup;

inline constexpr int kMaxChartSensors = 15;
inline constexpr int kOptionHelpTopic = 14;  // page "Основные"; each later page one more

class TOptionForm : public QDialog {
  Q_OBJECT
 public:
  // What the dialog needs of the controller: its settings and its state; the sounds are tried on `player`,
  // which should not be the alarms' own, since closing the dialog stops it.
  TOptionForm(StationSettings& settings, std::function<TMonitorState()> state, SoundPlayer& player,
              const StationTexts& texts, QWidget* parent = nullptr);

  // The thermometers the chart page offers, before FormShow.
  void SetSensors(std::vector<SensorFacts> sensors) { sensors_ = std::move(sensors); }
  // After OK: the serials the chart page put on the chart; none while monitoring, when it offers none.
  const std::optional<std::vector<std::string>>& ChartChoice() const { return chartChoice_; }

  // OptionActionExecute's part: reloads every control, offers the temperature scale when `scaleEditable`
  // and shows the dialog, modal but without a loop of its own, so that the station measures on. OK calls
  // `accepted` with whether the adapter, its port or the device that port is mapped to changed. False
  // when the dialog is open already.
  bool Open(bool scaleEditable, std::function<void(bool reconnect)> accepted);
  // FormShow: every control from the settings (Execute calls it; tests call it before show()).
  void FormShow();
  // FormCreate and every language switch.
  void Translate();
  int HelpTopic() const;
  // Whether OK raised the reconnect flag.
  bool Reconnect() const { return reconnect_; }

  // How the dialog shows a warning box; tests replace it.
  std::function<void(const QString& text)> Warning;
  // The file dialog of a sound row: the chosen file, empty when cancelled; tests replace it.
  std::function<QString(const QString& current)> ChooseSoundFile;
  std::function<void(int topic)> ShowHelp;
  // Where the serial devices are looked for; tests use a folder of their own.
  std::filesystem::path DeviceFolder = "/dev";

  // The controls, by the names the language files use.
  QTabWidget* PageControl1() const { return pages_; }
  QComboBox* PNumCombo() const { return portNum_; }
  QComboBox* PTypeCombo() const { return portType_; }
  PortDeviceBox* PortsBox() const { return portsBox_; }
  BoundedEdit* IntervalTEdit() const { return interval_; }
  BoundedEdit* TConvEdit() const { return convTime_; }
  BoundedEdit* MaxSizeEdit() const { return maxSize_; }
  RadioGroup* TempFormatGroup() const { return tempFormat_; }
  QCheckBox* Check(const char* name) const;
  QLineEdit* SoundEdit(int row) const { return sounds_[static_cast<size_t>(row)].edit; }
  QToolButton* PlayButton(int row) const { return sounds_[static_cast<size_t>(row)].play; }
  QToolButton* StopButton(int row) const { return sounds_[static_cast<size_t>(row)].stop; }
  QToolButton* BrowseButton(int row) const { return sounds_[static_cast<size_t>(row)].browse; }
  QDoubleSpinBox* MaxLeft() const { return maxLeft_; }
  QDoubleSpinBox* MinLeft() const { return minLeft_; }
  QSpinBox* Ticks() const { return ticks_; }
  QSpinBox* MinorTicks() const { return minorTicks_; }
  ChartLists* ChartList() const { return chartList_; }
  RadioGroup* ColourSelector(int group) const { return colours_[static_cast<size_t>(group)].selector; }
  ColourPicker* ColourBox(int group) const { return colours_[static_cast<size_t>(group)].picker; }
  QPushButton* OkBtn() const { return ok_; }
  QPushButton* CancelBtn() const { return cancel_; }
  QPushButton* HelpBtn() const { return help_; }

  // The private copy the chart and colour controls edit.
  const StationSettings::ChartKeys& ChartCopy() const { return chart_; }

  // Closing by either button first stops the sound; OK stores the controls (FormClose).
  void done(int result) override;

 private:
  struct SoundRow {
    QLineEdit* edit = nullptr;
    QToolButton* browse = nullptr;
    QToolButton* play = nullptr;
    QToolButton* stop = nullptr;
  };
  // One row of the colour page: what the selector's items colour, in the private copy.
  struct ColourRow {
    RadioGroup* selector = nullptr;
    ColourPicker* picker = nullptr;
    std::vector<int32_t*> fields;
  };

  QWidget* BuildGeneralPage();
  QWidget* BuildLogPage();
  QWidget* BuildChartPage();
  QWidget* BuildSoundPage();
  QWidget* BuildColourPage();
  QWidget* NewPage(const char* name);
  QCheckBox* NewCheck(const char* name, QWidget* parent);

  bool Running() const;  // running or paused
  void PTypeComboChange();
  void PageControl1Change(int page);
  void AutoChkClick();
  bool ChartListMoveQuery(int onChart, int moving);
  void PlaySound(int row);
  void ErrorSndEditAfterDialog(int row);
  void ColorSheetShow();
  void ColourSelectorChange(ColourRow& row);
  void ColourPickerChange(ColourRow& row, int32_t colour);
  void BoundsError(BoundedEdit* field, const QString& text);
  void LoadChartControls();
  void FillChartLists();
  void StoreOnOk();

  StationSettings& settings_;
  std::vector<SensorFacts> sensors_;
  std::optional<std::vector<std::string>> chartChoice_;
  std::function<TMonitorState()> state_;
  std::function<void(bool reconnect)> accepted_;
  SoundPlayer& player_;
  const StationTexts& texts_;

  StationSettings::ChartKeys chart_;
  StationSettings::TableKeys table_;
  StationSettings::StatusKeys status_;
  bool reconnect_ = false;
  int page_ = 0;  // the page shown, which a refused change returns to
  bool loading_ = false;

  QTabWidget* pages_;
  MqttPage* mqtt_ = nullptr;
  OwServerPage* owServer_ = nullptr;
  QComboBox* portNum_ = nullptr;
  QComboBox* portType_ = nullptr;
  PortDeviceBox* portsBox_ = nullptr;
  BoundedEdit* interval_ = nullptr;
  BoundedEdit* convTime_ = nullptr;
  RadioGroup* tempFormat_ = nullptr;
  BoundedEdit* maxSize_ = nullptr;
  RadioGroup* compression_ = nullptr;
  RadioGroup* newName_ = nullptr;
  QDoubleSpinBox* maxLeft_ = nullptr;
  QDoubleSpinBox* minLeft_ = nullptr;
  QSpinBox* ticks_ = nullptr;
  QSpinBox* minorTicks_ = nullptr;
  ChartLists* chartList_ = nullptr;
  std::array<SoundRow, 3> sounds_;
  std::array<ColourRow, 3> colours_;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* help_ = nullptr;
};

}  // namespace fw
