// The options dialog driven through its own controls: what OK stores, what cancel leaves, the bounds, the
// chart lists, the sounds, the colours, the ports and the reconnect flag.

#include "ui/OptionUnit.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/EventPump.h"
#include "station/OptionFormTexts.h"
#include "station/SettingsStore.h"
#include "tests/station/StationFixture.h"
#include "ui/BoundedEdit.h"
#include "ui/ChartLists.h"
#include "ui/ColourPicker.h"
#include "ui/OwServerPage.h"
#include "ui/PortDeviceBox.h"
#include "ui/RadioGroup.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// Keeps one dialog together with everything it works on. The form writes into the fixture's
// settings when OK succeeds, so a test prepares settings before Open and checks the same object
// afterwards. Nothing reaches the settings file unless the test saves it itself.
class OptionFormTest : public ::testing::Test {
 protected:
  OptionFormTest() {
    for (int i = 0; i < 3; ++i)
      AddThermometer();
    // Warnings are collected as text, so a test can compare their wording and count them without a
    // message box to dismiss.
    form.Warning = [this](const QString& text) { warnings << text; };
  }

  // Gives each sensor its own rom code and name from its position in the bank. The code uses the
  // count before Add plus one and the name uses the count after it, so the first sensor gets 1 in
  // its code and the name "T1".
  TSensorInfo* AddThermometer() {
    const std::array<uint16_t, 8> rom{0x28, static_cast<uint16_t>(bank.Count() + 1), 0, 0, 0, 0, 0, 0};
    TSensorInfo* record = bank.Add(rom);
    record->Name = "T" + std::to_string(bank.Count());
    return record;
  }

  // Opens the dialog on the settings as the controller does.
  void Open() {
    // The sensor facts are taken from the bank here, before FormShow prepares the pages. A test
    // that changes a sensor's parameters must do so before calling Open.
    form.SetSensors(FactsOfAll(bank));
    form.FormShow();
    form.show();
  }
  // Success is judged by the dialog closing: when OK refuses a value the form stays visible and
  // this returns false. The caller then has to close the form before the next case.
  bool Ok() {
    form.OkBtn()->click();
    return !form.isVisible();
  }

  // Types into a field and leaves it, as the operator does.
  static void TypeAndLeave(QLineEdit* field, const QString& text) {
    // Selecting everything first makes the typed text replace the old value instead of joining it.
    // The focus-out event is sent by hand, so the check made on leaving a field runs even where
    // the test window never gets real keyboard focus.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &leave);
  }

  // The dialog's settings as a station's settings file gives them; OK's result is read back from the store.
  SettingsStore FromSettingsFile() {
    fs::create_directories(stored.home);
    const SettingsStore store(stored);
    // Defaults are saved and read back so that the dialog starts from what the file yields, not
    // from values that exist only in memory. The result is assigned to the existing settings
    // object because the form is already bound to it.
    EXPECT_TRUE(store.Save(StationSettings{}));
    settings = store.Read();
    return store;
  }

  // Asks for a page by its object name. The dialog may turn the request down, as it does while
  // monitoring, so a test that depends on the switch has to look at the current index afterwards.
  void ShowPage(const char* name) {
    QTabWidget* pages = form.PageControl1();
    pages->setCurrentWidget(pages->findChild<QWidget*>(QLatin1String(name)));
  }

  // Members are built in the order of declaration: the paths need the folder, the bank needs the
  // pump, and the form needs the settings, state, player and texts above it. Keep the form below
  // them, which also means that it is destroyed before they are.
  test::ScratchFolder folder;
  const StationPaths stored{folder.path / "station", folder.path / "share"};
  FakeClockPump pump;
  TDS1820 bank{pump};
  StationSettings settings;
  TMonitorState state = msStopped;
  RecordingPlayer player;
  StationTexts texts;
  // The state is passed as a function, not as a value, so a test can change it while the dialog is
  // open and the form sees the new state the next time it asks.
  TOptionForm form{settings, [this] { return state; }, player, texts};
  QStringList warnings;
};

TEST_F(OptionFormTest, RoundTripThroughTheSettingsFile) {
  const SettingsStore store = FromSettingsFile();
  const std::string wave = folder.Write("alarm.wav", "RIFF");
  Open();

  form.PTypeCombo()->setCurrentIndex(1);  // DS9097U
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user. The
  // test emits it by hand so that the dialog reacts as it would to the operator picking the
  // adapter.
  form.PTypeCombo()->activated(1);
  form.PNumCombo()->setCurrentIndex(2);  // COM3
  TypeAndLeave(form.IntervalTEdit(), "12.5");
  TypeAndLeave(form.TConvEdit(), "200");
  // The radio buttons are named from their index, counted from zero. In the log groups below that
  // index is also the stored value: Item1 is read back as CompMethod 1 and Item4 as NewNameGroup
  // 4.
  form.TempFormatGroup()->findChild<QRadioButton*>("Item2")->click();
  // Each click flips a default. OverDriveChk, HRChk, SaveLogChk and SndSpeaker start checked and
  // are read back false, while StartupWinChk and StartupMinChk start clear and are read back true.
  // StartupStart is left alone and must stay false.
  for (const char* name :
       {"OverDriveChk", "HRChk", "StartupWinChk", "StartupMinChk", "SaveLogChk", "SndSpeaker"})
    form.Check(name)->click();
  ShowPage("LogSheet");
  TypeAndLeave(form.MaxSizeEdit(), "2048");
  form.findChild<QRadioButton*>("AlwaysRb")->click();
  form.findChild<RadioGroup*>("CLGroup")->findChild<QRadioButton*>("Item1")->click();
  form.findChild<RadioGroup*>("NewNameGroup")->findChild<QRadioButton*>("Item4")->click();
  ShowPage("ChartSheet");
  form.Check("AutoChk")->click();
  form.Check("LegendChk")->click();
  form.MaxLeft()->setValue(80.5);
  form.MinLeft()->setValue(-20);
  form.Ticks()->setValue(60);
  ShowPage("SoundSheet");
  form.SoundEdit(1)->setText(QString::fromStdString(wave));
  form.Check("SndLoop")->click();
  ShowPage("ColorSheet");
  // The radio button decides which colour of the group the box edits, so it has to be clicked
  // before the colour is picked. Only FixColor may change; BGColor, which belongs to the same
  // group, is compared with its default below.
  form.ColourSelector(1)->findChild<QRadioButton*>("Item2")->click();  // the table's header background
  form.ColourBox(1)->setCurrentIndex(form.ColourBox(1)->findData(0x00FF00));
  form.ColourBox(1)->activated(form.ColourBox(1)->currentIndex());
  ASSERT_TRUE(Ok());
  // OK changes only the settings in memory. Saving them and reading a new copy makes the checks
  // below cover the file's writing and parsing too, not just the dialog.
  ASSERT_TRUE(store.Save(settings));

  const StationSettings read = store.Read();
  EXPECT_EQ(read.General.PortType, kPortTypeDS9097U);
  EXPECT_EQ(read.General.PortNum, 3);
  EXPECT_DOUBLE_EQ(read.Measurement.IntervalT, 12.5);
  EXPECT_EQ(read.Measurement.TConvert, 200);
  EXPECT_EQ(read.Measurement.TempFormat, tfKelvin);
  EXPECT_FALSE(read.Measurement.OverDrive);
  EXPECT_FALSE(read.Measurement.HighRes);
  EXPECT_TRUE(read.Startup.StartupWin);
  EXPECT_TRUE(read.Startup.StartupMin);
  EXPECT_FALSE(read.Startup.StartupStart);
  EXPECT_FALSE(read.LogFile.SaveLog);
  EXPECT_EQ(read.LogFile.MaxSize1, 2048);
  EXPECT_TRUE(read.LogFile.AlwaysRb);
  EXPECT_EQ(read.LogFile.CompMethod, 1);
  EXPECT_EQ(read.LogFile.NewNameGroup, 4);
  EXPECT_FALSE(read.Chart.LeftAxisAuto);
  EXPECT_FALSE(read.Chart.LegendVisible);
  EXPECT_DOUBLE_EQ(read.Chart.LeftAxisMax, 80.5);
  EXPECT_DOUBLE_EQ(read.Chart.LeftAxisMin, -20);
  EXPECT_EQ(read.Chart.BottomAxisTicks, 60);
  EXPECT_EQ(read.Sound.AlarmH, wave);
  EXPECT_TRUE(read.Sound.Loop);
  EXPECT_FALSE(read.Sound.Speaker);
  EXPECT_EQ(read.Table.FixColor, 0x00FF00);
  EXPECT_EQ(read.Table.BGColor, StationSettings{}.Table.BGColor);

  // Opened again, the dialog shows what was stored; cancel after changes stores nothing.
  Open();
  EXPECT_EQ(form.IntervalTEdit()->text(), "12.50");
  EXPECT_EQ(form.PTypeCombo()->currentText(), "DS9097U");
  EXPECT_EQ(form.PNumCombo()->currentText(), "COM3");
  EXPECT_TRUE(form.MaxLeft()->isEnabled() && form.MinLeft()->isEnabled());  // auto-scale is off
  const StationSettings before = settings;
  TypeAndLeave(form.IntervalTEdit(), "99");
  form.Check("HRChk")->click();
  // A device is changed as well, so the comparison of Ports after cancel proves that the port rows
  // also edit a copy.
  QComboBox* com4 = form.PortsBox()->DeviceCombo("COM4");
  com4->setCurrentIndex(com4->findData("simulator"));
  ShowPage("ChartSheet");
  form.Check("AutoChk")->click();
  // The chart page updates its own copy at the click, before OK. The stored LeftAxisAuto is still
  // false at this point and must remain so after cancel.
  EXPECT_TRUE(form.ChartCopy().LeftAxisAuto);
  EXPECT_FALSE(form.MaxLeft()->isEnabled() || form.MinLeft()->isEnabled());
  form.CancelBtn()->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(settings.Measurement.IntervalT, before.Measurement.IntervalT);
  EXPECT_EQ(settings.Measurement.HighRes, before.Measurement.HighRes);
  EXPECT_EQ(settings.Chart.LeftAxisAuto, before.Chart.LeftAxisAuto);
  EXPECT_EQ(settings.Ports, before.Ports);
  EXPECT_FALSE(form.Reconnect());
}

TEST_F(OptionFormTest, MqttPageRoundTripsItsKeysAndNamesThePasswordFileOnly) {
  const SettingsStore store = FromSettingsFile();
  Open();
  ShowPage("MqttSheet");
  auto* host = form.findChild<QLineEdit*>("MqttHostEdit");
  EXPECT_FALSE(host->isEnabled());  // publishing is off until asked for
  form.Check("MqttEnabledChk")->click();
  EXPECT_TRUE(host->isEnabled());
  // The spaces around the host are there to be trimmed: the stored value is expected without them.
  host->setText(" broker.plant ");
  form.findChild<QSpinBox*>("MqttPortEdit")->setValue(8884);
  form.Check("MqttTlsChk")->click();
  form.findChild<QLineEdit*>("MqttPasswordFileEdit")->setText("/home/op/mqtt-password");
  form.findChild<QLineEdit*>("MqttPrefixEdit")->setText("plant/boiler");
  // Discovery starts switched on, so this click turns it off and its prefix field must become
  // disabled with it.
  form.Check("MqttDiscoveryChk")->click();
  EXPECT_FALSE(form.findChild<QLineEdit*>("MqttDiscoveryPrefixEdit")->isEnabled());
  for (QLineEdit* field : form.findChildren<QLineEdit*>())
    EXPECT_NE(field->echoMode(), QLineEdit::Password) << "no password is typed into the dialog";
  ASSERT_TRUE(Ok());
  ASSERT_TRUE(store.Save(settings));

  const MqttKeys read = store.Read().Mqtt;
  EXPECT_TRUE(read.Enabled);
  EXPECT_EQ(read.Host, "broker.plant");
  EXPECT_EQ(read.EffectivePort(), 8884);
  EXPECT_TRUE(read.TLS);
  EXPECT_EQ(read.PasswordFile, "/home/op/mqtt-password");
  EXPECT_EQ(IdentityOf(read, stored.home).prefix, "plant/boiler");
  EXPECT_FALSE(read.Discovery);
  EXPECT_TRUE(read.Retain);
}

TEST_F(OptionFormTest, OwfsPageRoundTripsItsKeysAndAnEmptyAddressListensOnThisComputer) {
  const SettingsStore store = FromSettingsFile();
  Open();
  ShowPage("OwServerSheet");
  EXPECT_EQ(form.HelpTopic(), kHelpOwServerPage);
  auto* address = form.findChild<QLineEdit*>("OwServerAddressEdit");
  auto* port = form.findChild<QSpinBox*>("OwServerPortEdit");
  EXPECT_EQ(address->text(), "127.0.0.1");
  EXPECT_EQ(port->value(), 4304);
  EXPECT_FALSE(address->isEnabled());  // the server is off until asked for
  form.Check("OwServerEnabledChk")->click();
  EXPECT_TRUE(address->isEnabled() && port->isEnabled());
  address->setText(" 0.0.0.0 ");
  port->setValue(14304);
  ASSERT_TRUE(Ok());
  ASSERT_TRUE(store.Save(settings));
  const OwServerKeys read = store.Read().OwServer;
  EXPECT_TRUE(read.Enabled);
  EXPECT_EQ(read.Address, "0.0.0.0");
  EXPECT_EQ(read.Port, 14304);

  Open();
  form.findChild<QLineEdit*>("OwServerAddressEdit")->setText("  ");
  ASSERT_TRUE(Ok());
  EXPECT_EQ(settings.OwServer.Address, "127.0.0.1");
}

TEST_F(OptionFormTest, MqttPageRefusesTopicsTheBrokerWouldRefuse) {
  settings.Mqtt.Enabled = true;
  struct Case {
    const char* field;
    const char* typed;
    const char* message;  // null: accepted
  };
  // In MQTT "+" and "#" are wildcards for subscriptions and may not appear in a topic that is
  // published to. A trailing slash is accepted in the topic prefix but refused in the discovery
  // prefix. The accepted case comes last, so its value is the one found in the settings after the
  // loop.
  const Case cases[] = {
      {"MqttPrefixEdit", "plant/+/boiler", "Префикс тем MQTT \"plant/+/boiler\" не подходит"},
      {"MqttPrefixEdit", "plant/#", "Префикс тем MQTT \"plant/#\" не подходит"},
      {"MqttDiscoveryPrefixEdit", "", "Префикс обнаружения \"\" не подходит"},
      {"MqttDiscoveryPrefixEdit", "homeassistant/", "Префикс обнаружения \"homeassistant/\" не подходит"},
      {"MqttPrefixEdit", "plant/boiler/", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.typed);
    warnings.clear();
    Open();
    form.findChild<QLineEdit*>(c.field)->setText(QString::fromUtf8(c.typed));
    EXPECT_EQ(Ok(), c.message == nullptr);
    if (c.message) {
      ASSERT_EQ(warnings.size(), 1);
      EXPECT_TRUE(warnings[0].startsWith(QString::fromUtf8(c.message))) << warnings[0].toStdString();
      // The loop never opens this page itself; the refusal has to bring the operator to the field
      // at fault.
      EXPECT_EQ(form.PageControl1()->currentWidget()->objectName(), "MqttSheet");
      // A refused case leaves the dialog open, so it is cancelled to drop the typed text before
      // the next Open. DiscoveryPrefix therefore still has its default at the end.
      form.CancelBtn()->click();
    }
  }
  EXPECT_EQ(settings.Mqtt.Prefix, "plant/boiler/");
  EXPECT_EQ(settings.Mqtt.DiscoveryPrefix, "homeassistant");
}

TEST_F(OptionFormTest, BoundsGiveTheirMessagesAndKeepTheField) {
  struct Case {
    const char* field;
    const char* page;
    const char* typed;
    const char* message;  // null: in bounds
  };
  // The cases probe both sides of the limits: for TConvEdit 50 and 5001 fail while 100, the lower
  // limit itself, passes. The message quotes the number as it was typed, so 1300000.5 keeps its
  // single decimal although the limits are shown with two.
  const Case cases[] = {
      {"TConvEdit", "GeneralSheet", "50", "Время преобразования 50(µS) выходит из диапазона 100-5000(µS)"},
      {"TConvEdit", "GeneralSheet", "5001",
       "Время преобразования 5001(µS) выходит из диапазона 100-5000(µS)"},
      {"TConvEdit", "GeneralSheet", "100", nullptr},
      {"IntervalTEdit", "GeneralSheet", "0",
       "Время интервала опроса 0(сек.) выходит из диапазона 0.01-1300000.00(сек.)"},
      {"IntervalTEdit", "GeneralSheet", "1300000.5",
       "Время интервала опроса 1300000.5(сек.) выходит из диапазона 0.01-1300000.00(сек.)"},
      {"IntervalTEdit", "GeneralSheet", "0.01", nullptr},
      {"MaxSizeEdit", "LogSheet", "0", "Макс. размер лог-файла от 1Кб и более"},
      {"MaxSizeEdit", "LogSheet", "1000001", "Макс. размер лог-файла от 1Кб и более"},
      {"MaxSizeEdit", "LogSheet", "1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.typed);
    warnings.clear();
    Open();
    ShowPage(c.page);
    auto* field = form.findChild<BoundedEdit*>(c.field);
    TypeAndLeave(field, QString::fromUtf8(c.typed));
    if (!c.message) {
      EXPECT_TRUE(warnings.isEmpty());
      EXPECT_TRUE(Ok());
      continue;
    }
    EXPECT_EQ(warnings, QStringList{QString::fromUtf8(c.message)});
    // After a warning the whole text is selected, so the next key typed replaces the wrong value.
    EXPECT_EQ(field->selectedText(), field->text());
    // OK does not pass a field out of bounds: the same warning, and the dialog stays open with nothing
    // stored.
    const StationSettings before = settings;
    EXPECT_FALSE(Ok());
    // One warning came from leaving the field and the second from OK, which checks again.
    EXPECT_EQ(warnings.size(), 2);
    EXPECT_EQ(settings.Measurement.TConvert, before.Measurement.TConvert);
    EXPECT_EQ(settings.LogFile.MaxSize1, before.LogFile.MaxSize1);
    // Rejecting discards the value out of bounds. The next Open shows the stored settings again,
    // so only the field of that case can make OK fail.
    form.reject();
  }
}

TEST_F(OptionFormTest, ChartTakesAtMostFifteenThermometers) {
  while (bank.Count() < 16)
    AddThermometer();
  // Only the pending mark puts a sensor on the chart when the dialog opens. With 16 sensors this
  // gives one in the chart list, T1, and 15 in the source list.
  bank.Items(0)->Params[prm::SeriesIndex] = kSeriesPending;
  bank.Items(1)->Params[prm::SeriesIndex] = 3;  // a series left over: off the chart
  Open();
  ShowPage("ChartSheet");
  ChartLists* lists = form.ChartList();
  ASSERT_EQ(lists->ChartList()->count(), 1);
  EXPECT_EQ(lists->ChartList()->item(0)->text(), "T1");
  ASSERT_EQ(lists->SourceList()->count(), 15);

  // Moving all would make 16, one above the limit, so the whole move is refused and not cut short
  // at 15.
  form.findChild<QToolButton*>("IncAllBtn")->click();  // 1 + 15
  EXPECT_EQ(warnings, QStringList{"Максимальное количество\r\nдатчиков на графике \r\nне более 15"});
  EXPECT_EQ(lists->ChartList()->count(), 1);

  // Fourteen more make exactly 15, which is allowed, so no new warning may appear. The single
  // sensor left in the source list is then the sixteenth and is refused.
  for (int i = 0; i < 14; ++i)
    lists->SourceList()->item(i)->setSelected(true);
  form.findChild<QToolButton*>("IncludeBtn")->click();
  EXPECT_EQ(lists->ChartList()->count(), 15);
  EXPECT_EQ(warnings.size(), 1);
  lists->SourceList()->item(0)->setSelected(true);
  form.findChild<QToolButton*>("IncludeBtn")->click();
  EXPECT_EQ(warnings.size(), 2);
  EXPECT_EQ(lists->ChartList()->count(), 15);

  // Any selection left in the chart list is cleared first, so that Exclude moves T1 alone and 14
  // sensors remain.
  lists->ChartList()->clearSelection();
  lists->ChartList()->item(0)->setSelected(true);  // T1 back off the chart
  form.findChild<QToolButton*>("ExcludeBtn")->click();
  ASSERT_TRUE(Ok());
  // ChartChoice is an optional: it has a value here because the chart page could be edited, and it
  // lists sensors by serial text, not by name or index.
  ASSERT_TRUE(form.ChartChoice());
  const std::vector<std::string>& onChart = *form.ChartChoice();
  EXPECT_EQ(onChart.size(), 14u);
  const auto chosen = [&](int i) {
    return std::find(onChart.begin(), onChart.end(), bank.Items(i)->SerialText) != onChart.end();
  };
  EXPECT_FALSE(chosen(0));
  EXPECT_TRUE(chosen(2));
}

TEST_F(OptionFormTest, WhileMonitoringOnlyTheFirstPageAndNoAdapterChange) {
  // Running and paused are treated alike: the adapter, port and device controls are disabled and a
  // request for another page leaves the first one showing.
  for (TMonitorState running : {msRunning, msPaused}) {
    state = running;
    Open();
    EXPECT_FALSE(form.PTypeCombo()->isEnabled());
    EXPECT_FALSE(form.PNumCombo()->isEnabled());
    EXPECT_FALSE(form.PortsBox()->isEnabled());
    ShowPage("ChartSheet");
    EXPECT_EQ(form.PageControl1()->currentIndex(), 0);
    EXPECT_EQ(form.HelpTopic(), 14);
    TypeAndLeave(form.IntervalTEdit(), "7");
    ASSERT_TRUE(Ok());
    EXPECT_EQ(settings.Measurement.IntervalT, 7.0);  // "Основные" is still stored
    // No value means that the chart's selection was not touched, which differs from an empty list,
    // where every sensor would have been taken off.
    EXPECT_FALSE(form.ChartChoice()) << "the chart's sensors stay as they are";
    EXPECT_FALSE(form.Reconnect());
  }
  // Without a network the adapter can be changed, since nothing is being measured, but the other
  // pages stay closed.
  state = msNoNetwork;
  Open();
  EXPECT_TRUE(form.PTypeCombo()->isEnabled());
  ShowPage("LogSheet");
  EXPECT_EQ(form.PageControl1()->currentIndex(), 0);
  // The state changes while the dialog is open, and the pages become reachable without opening it
  // again. Help topics follow the page index: page 1 gives 15 and page 4 gives 18.
  state = msStopped;
  for (int page = 1; page < 5; ++page) {
    form.PageControl1()->setCurrentIndex(page);
    EXPECT_EQ(form.PageControl1()->currentIndex(), page);
    EXPECT_EQ(form.HelpTopic(), 14 + page);
  }
  form.reject();
}

TEST_F(OptionFormTest, ReconnectFlagFollowsAdapterPortAndDevice) {
  const std::string device = folder.Write("dev/ttyUSB0", "");
  struct Case {
    const char* what;
    std::function<void(TOptionForm&)> change;
    bool reconnect;
    int portType, portNum;
  };
  // Returns a function that picks the adapter at the given index, including the activated signal
  // that setCurrentIndex does not send.
  const auto adapter = [](int index) {
    return [index](TOptionForm& f) {
      f.PTypeCombo()->setCurrentIndex(index);
      f.PTypeCombo()->activated(index);
    };
  };
  // The flag is raised by a different adapter, a different port number or a new device for the
  // port in use. With COM1 in use, remapping COM1 asks for a reconnect and remapping COM2 does
  // not.
  const Case cases[] = {
      {"nothing", [](TOptionForm&) {}, false, 1, 1},
      {"interval only", [](TOptionForm& f) { TypeAndLeave(f.IntervalTEdit(), "30"); }, false, 1, 1},
      {"COM1 to COM2", [](TOptionForm& f) { f.PNumCombo()->setCurrentIndex(1); }, true, 1, 2},
      {"DS9097U", adapter(1), true, 5, 1},
      {"DS1490", adapter(3), true, 6, 1},
      {"device of COM1",
       [&](TOptionForm& f) {
         QComboBox* combo = f.PortsBox()->DeviceCombo("COM1");
         combo->setCurrentIndex(combo->findData(QString::fromStdString(device)));
       },
       true, 1, 1},
      {"device of COM2",
       [&](TOptionForm& f) {
         QComboBox* combo = f.PortsBox()->DeviceCombo("COM2");
         combo->setCurrentIndex(combo->findData(QString::fromStdString(device)));
       },
       false, 1, 1},
  };
  // An ordinary file in this folder takes the place of a serial device. The folder is set before
  // Open so that the device boxes offer that file and findData can find it.
  form.DeviceFolder = folder.path / "dev";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from defaults, because OK in the case before has already changed the
    // settings and the flag is judged against the settings at opening.
    settings = StationSettings{};
    Open();
    c.change(form);
    ASSERT_TRUE(Ok());
    EXPECT_EQ(form.Reconnect(), c.reconnect);
    EXPECT_EQ(settings.General.PortType, c.portType);
    EXPECT_EQ(settings.General.PortNum, c.portNum);
  }
}

TEST_F(OptionFormTest, ParallelAdapterListsTwoPortsAndKeepsAStoredNumberItCannotShow) {
  settings.General.PortNum = 3;
  Open();
  form.PTypeCombo()->setCurrentIndex(2);
  form.PTypeCombo()->activated(2);
  QStringList names;
  for (int i = 0; i < form.PNumCombo()->count(); ++i)
    names << form.PNumCombo()->itemText(i);
  EXPECT_EQ(names, (QStringList{"LPT1", "LPT2"}));
  // Port 3 has no entry among LPT1 and LPT2, so nothing is selected. OK must then leave the stored
  // number at 3 and not write one derived from index -1.
  EXPECT_EQ(form.PNumCombo()->currentIndex(), -1);
  // Only the DS1410E says why it will not work here.
  EXPECT_EQ(form.PTypeCombo()->itemData(2, Qt::ToolTipRole).toString().toStdString(),
            texts.Text(kOptionNoLinuxDriver));
  EXPECT_FALSE(form.PTypeCombo()->itemData(3, Qt::ToolTipRole).isValid());
  ASSERT_TRUE(Ok());
  EXPECT_EQ(settings.General.PortType, kPortTypeDS1410E);
  EXPECT_EQ(settings.General.PortNum, 3);
  EXPECT_TRUE(form.Reconnect());
}

TEST_F(OptionFormTest, PortsShowTheirDevicesAndMapToPresentOnes) {
  const fs::path dev = folder.path / "dev";
  const std::string byId = folder.Write("dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0", "");
  const std::string usb = folder.Write("dev/ttyUSB0", "");
  const std::string gone = (dev / "ttyUSB7").string();
  form.DeviceFolder = dev;
  settings.Ports = StationSettings::DefaultPorts();
  settings.Ports[0].second = gone;                  // COM1
  settings.Ports[1].second = "simulator:demo.ini";  // COM2
  Open();
  QComboBox* com1 = form.PortsBox()->DeviceCombo("COM1");
  ASSERT_NE(com1, nullptr);
  EXPECT_TRUE(com1->isVisible());
  EXPECT_GT(form.PortsBox()->height(), 4 * com1->height());
  EXPECT_EQ(com1->currentText(), QString::fromStdString(gone) + " (нет устройства)");
  QStringList choices;
  for (int i = 0; i < com1->count(); ++i)
    choices << com1->itemData(i).toString();
  // The stored device comes first even though it is absent, so opening the dialog does not lose
  // it. After it come the port's default, the devices found in the folder with the by-id name
  // ahead of ttyUSB0, and the simulator.
  EXPECT_EQ(choices, (QStringList{QString::fromStdString(gone), "/dev/ttyS0", QString::fromStdString(byId),
                                  QString::fromStdString(usb), "simulator"}));
  EXPECT_EQ(form.PortsBox()->DeviceCombo("COM2")->currentText(), "simulator:demo.ini");
  // Only the ports of the chosen adapter's kind have rows, so USB1 has none until the adapter at
  // index 3 is selected.
  EXPECT_EQ(form.PortsBox()->DeviceCombo("USB1"), nullptr);

  com1->setCurrentIndex(com1->findData(QString::fromStdString(byId)));
  form.PTypeCombo()->setCurrentIndex(3);  // the USB names, and back: the choice is kept
  form.PTypeCombo()->activated(3);
  EXPECT_EQ(form.PortsBox()->DeviceCombo("USB1")->currentText(), "usb:1");
  form.PTypeCombo()->setCurrentIndex(0);
  form.PTypeCombo()->activated(0);
  EXPECT_EQ(form.PortsBox()->DeviceCombo("COM1")->currentData().toString(), QString::fromStdString(byId));
  QComboBox* com3 = form.PortsBox()->DeviceCombo("COM3");
  com3->setCurrentIndex(com3->findData("simulator"));
  EXPECT_EQ(com3->currentText(), "Имитатор сети");
  ASSERT_TRUE(Ok());
  EXPECT_TRUE(form.Reconnect());  // COM1 is the station's port
  const PortMap map = PortsOf(settings);
  EXPECT_EQ(map.Resolve("COM1"), byId);
  EXPECT_EQ(map.Resolve("COM2"), "simulator:demo.ini");
  EXPECT_EQ(map.Resolve("COM3"), "simulator");
  // COM4 was never touched and keeps its default, while the missing device of COM1 has been
  // replaced by the one chosen.
  EXPECT_EQ(map.Resolve("COM4"), "/dev/ttyS3");
}

TEST_F(OptionFormTest, SoundsPlayLoopAndStopWithoutBlocking) {
  const std::string error = folder.Write("error.wav", "RIFF");
  const std::string chosen = folder.Write("chosen.wav", "RIFF");
  settings.Sound.Error = error;
  Open();
  ShowPage("SoundSheet");
  form.PlayButton(0)->click();
  ASSERT_EQ(player.played.size(), 1u);
  // The recorder stores the file together with the loop flag, so the same file is expected with
  // false now and with true once SndLoop is checked.
  EXPECT_EQ(player.played.back(), std::pair(error, false));
  form.Check("SndLoop")->click();  // stops the sound
  const int stops = player.stops;
  EXPECT_GT(stops, 0);
  form.PlayButton(0)->click();
  EXPECT_EQ(player.played.back(), std::pair(error, true));
  form.StopButton(0)->click();
  // More than one further stop is required, so the stop button alone is not enough: starting the
  // sound again has to stop the previous one first.
  EXPECT_GT(player.stops, stops + 1);

  form.ChooseSoundFile = [&](const QString&) { return QString::fromStdString(chosen); };
  form.BrowseButton(2)->click();  // chosen, then played at once
  EXPECT_EQ(form.SoundEdit(2)->text().toStdString(), chosen);
  EXPECT_EQ(player.played.back(), std::pair(chosen, true));
  // A null string is how the file chooser reports that the operator cancelled.
  form.ChooseSoundFile = [](const QString&) { return QString(); };
  const size_t played = player.played.size();
  form.BrowseButton(1)->click();  // the file dialog cancelled: nothing plays
  EXPECT_EQ(player.played.size(), played);

  const int beforeClose = player.stops;
  form.reject();
  // Closing the dialog has to silence a looping sound, which would otherwise play on with no
  // button left to stop it.
  EXPECT_GT(player.stops, beforeClose);
  EXPECT_EQ(settings.Sound.AlarmL, "");  // cancelled
}

TEST_F(OptionFormTest, ColourPickersEditThePrivateCopy) {
  settings.Status.Progress = 0x123456;  // a custom colour
  Open();
  ShowPage("ColorSheet");
  for (int group = 0; group < 3; ++group)
    EXPECT_EQ(form.ColourSelector(group)->Checked(), 0);
  EXPECT_EQ(form.ColourBox(0)->Colour(), settings.Chart.BGColor);
  EXPECT_EQ(form.ColourBox(0)->currentText(), "Серебристый");

  RadioGroup* status = form.ColourSelector(2);
  ColourPicker* picker = form.ColourBox(2);
  status->findChild<QRadioButton*>("Item2")->click();
  // The picker follows the selected radio button. A colour outside its named list is shown as
  // eight hexadecimal digits after a dollar sign, so 0x123456 reads "$00123456".
  EXPECT_EQ(picker->Colour(), 0x123456);
  EXPECT_EQ(picker->currentText(), "$00123456");
  EXPECT_EQ(picker->DisplayName(0x00FF00), "Лайм");

  // Replaces the colour dialog with a fixed answer. The last entry of the list is the one that
  // asks for another colour, so choosing it puts 0xABCDEF on the item selected at that moment,
  // Progress.
  picker->ChooseOther = [](int32_t) { return std::optional<int32_t>(0xABCDEF); };
  picker->setCurrentIndex(picker->count() - 1);
  picker->activated(picker->count() - 1);
  EXPECT_EQ(picker->currentText(), "$00ABCDEF");
  status->findChild<QRadioButton*>("Item1")->click();  // the status text
  // A key press is a real user action, so Qt emits activated itself. It must change FontColor
  // only: Progress keeps 0xABCDEF although the same picker now edits another item.
  QTest::keyClick(picker, Qt::Key_Down);               // the next standard colour after black
  EXPECT_EQ(picker->Colour(), 0x000080);
  ASSERT_TRUE(Ok());
  EXPECT_EQ(settings.Status.Progress, 0xABCDEF);
  EXPECT_EQ(settings.Status.FontColor, 0x000080);
  EXPECT_EQ(settings.Status.BGColor, StationSettings{}.Status.BGColor);
}

}  // namespace
}  // namespace fw
