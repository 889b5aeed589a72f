// The sensor manager driven through its own widgets, on a station over a simulated network.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "station/ManagerTexts.h"
#include "tests/station/StationFixture.h"
#include "ui/ManUnit.h"
#include "ui/WindowTranslator.h"

namespace fw {
namespace {

class ManUnitTest : public StationTest {
 protected:
  void SetUp() override {
    office = &Thermometer("Office", 0x101, 21.0);
    cellar = &Thermometer("Cellar", 0x102, 12.0, 20, 5);
    lamp = &Switch("Lamp", 0x201);
    Prepare([this](TDS1820& sensors, TDS2405& switches, TPort& ports) {
      Record(sensors, *office)->Name = "Office";
      Record(sensors, *cellar)->Name = "Cellar";
      Record(switches, *lamp)->Name = "Lamp";
      ports.Add("Relays", 0x80, kByteWidth, false);
    });
    OpenStation();
    form = std::make_unique<TManagerForm>(station->Texts);
    form->ShowMessage = [this](QMessageBox::Icon, const QString& text) { messages.push_back(text); };
    form->AskBeforeLoss = [this](const QString& text) {
      questions.push_back(text);
      return answer;
    };
    form->ShowHelp = [this](int topic) { helpTopics.push_back(topic); };
    form->Open(station->Manager, [] {});
  }

  TSensorInfo* Find(const char* name) const { return station->Manager.Find(name); }
  void Select(const char* name) { form->Select(Find(name)); }
  QWidget* Page() const { return form->Pages().stack->currentWidget(); }
  const ThermometerPage& Thermo() const { return form->Pages().thermometer; }
  const PortPage& PortControls() const { return form->Pages().port; }
  QStringList Children(int group) const {
    QStringList names;
    for (int i = 0; i < form->SensView()->topLevelItem(group)->childCount(); ++i)
      names << form->SensView()->topLevelItem(group)->child(i)->text(0);
    return names;
  }
  // Types into a field and leaves it.
  static void Type(QLineEdit* field, const QString& text) {
    field->setText(text);
    emit field->editingFinished();
  }
  // Renames the selected node through its in-place editor.
  void RenameTo(const QString& text) {
    form->Action("RenameObject")->trigger();
    QTreeWidget* tree = form->SensView();
    auto* editor = qobject_cast<QLineEdit*>(tree->indexWidget(tree->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits on a queued call
  }

  SimThermometer *office, *cellar;
  SimSwitch* lamp;
  std::unique_ptr<TManagerForm> form;
  QStringList messages;
  QStringList questions;
  bool answer = true;
  std::vector<int> helpTopics;
};

TEST_F(ManUnitTest, TheTreeHoldsTheThreeBanksUnderTheirGroups) {
  QTreeWidget* tree = form->SensView();
  ASSERT_EQ(tree->topLevelItemCount(), 3);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "Температуры");
  EXPECT_EQ(tree->topLevelItem(1)->text(0), "Эл.ключи");
  EXPECT_EQ(tree->topLevelItem(2)->text(0), "Порты");
  EXPECT_EQ(Children(0).size(), 2);
  EXPECT_EQ(Children(1), QStringList{"Lamp"});
  EXPECT_EQ(Children(2), (QStringList{"LPT1", "LPT2", "LPT3", "Relays"}));
  EXPECT_EQ(Page(), form->Pages().first);
  EXPECT_FALSE(form->findChild<QPushButton*>("OkBtn")->isVisible());
}

TEST_F(ManUnitTest, TheLanguageFileTranslatesCaptionsTabsAndTheToolbar) {
  StationTexts english;
  english.lookup = [](std::string_view, std::string_view key, std::string_view fallback) {
    const std::pair<std::string_view, const char*> texts[] = {{"Caption", "Sensor manager"},
                                                              {"AlarmTab.Caption", "Alarm"},
                                                              {"ClearAll.Caption", "Clear list"},
                                                              {"ClearAllBtn.Caption", "Clear"},
                                                              {"SignalOn.Caption", "On"}};
    for (const auto& [wanted, text] : texts)
      if (key == wanted) return std::string(text);
    return std::string(fallback);
  };
  EXPECT_EQ(TranslateWindow(*form, kManagerFormTexts, english), static_cast<int>(kManagerFormTexts.size()));
  form->Translated();
  EXPECT_EQ(form->windowTitle(), "Sensor manager");
  EXPECT_EQ(Thermo().tabs->tabText(1), "Alarm");
  EXPECT_EQ(Thermo().tabs->tabText(0), "Основные");
  EXPECT_EQ(Thermo().signalOn->text(), "On");
  EXPECT_EQ(form->Action("ClearAll")->text(), "Clear list");
  EXPECT_EQ(form->findChild<QToolButton*>("ClearAllBtn")->text(), "Clear");
  EXPECT_EQ(form->Action("ClearAll")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F8));
}

TEST_F(ManUnitTest, EachPageComesWithItsHelpTopic) {
  const std::pair<const char*, int> cases[] = {{"Office", 20}, {"Lamp", 21}, {"Relays", 27}};
  for (const auto& [name, topic] : cases) {
    Select(name);
    form->findChild<QPushButton*>("HelpBtn")->click();
    EXPECT_EQ(helpTopics.back(), topic) << name;
  }
  EXPECT_EQ(Page(), form->Pages().port.page);
  EXPECT_TRUE(form->findChild<QPushButton*>("ApplyBtn")->isEnabled());
  Select("Lamp");
  EXPECT_FALSE(form->findChild<QPushButton*>("ApplyBtn")->isEnabled());
}

TEST_F(ManUnitTest, RenamingInPlaceFollowsTheConflictRules) {
  Select("Office");
  RenameTo(" CELLAR ");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], "Датчик с именем \"CELLAR\" уже существует\r\nВведите другое имя!");
  EXPECT_TRUE(Children(0).contains("Office"));
  RenameTo("  Lamp ");  // a switch's name is free for a thermometer
  EXPECT_TRUE(Children(0).contains("Lamp"));
  EXPECT_EQ(Find("Lamp")->Params[prm::Options], optAlarm | optLog | optSound);
  EXPECT_EQ(Page(), Thermo().page);
  Select("LPT1");
  EXPECT_FALSE(form->Action("RenameObject")->isEnabled());
  EXPECT_FALSE(form->Action("DeleteObject")->isEnabled());
  EXPECT_FALSE(PortControls().address->isEnabled());
}

TEST_F(ManUnitTest, DeletingASwitchClearsTheOutputsOnIt) {
  Select("Office");
  Thermo().max.device->setCurrentIndex(Thermo().max.device->findText("Lamp"));
  EXPECT_EQ(Thermo().max.type->text(), "Эл.ключ");
  form->findChild<QPushButton*>("OkBtn")->click();
  ASSERT_EQ(Find("Lamp")->Params[prm::MaxOwner], station->TempLst.IndexOf(Find("Office")) + 1);
  EXPECT_TRUE(messages.isEmpty()) << "OK asks nothing";
  ASSERT_FALSE(form->isVisible());

  form->Open(station->Manager, [] {});
  Select("Lamp");
  form->Action("DeleteObject")->trigger();
  EXPECT_EQ(Children(1), QStringList{});
  EXPECT_EQ(Find("Office")->Params[prm::MaxAction], 0);
  EXPECT_TRUE(Journaled("Удален эл.ключ", "Lamp"));
}

TEST_F(ManUnitTest, DeleteAndClearAskFirstAndNoKeepsEverything) {
  const std::pair<const char*, QString> cases[] = {
      {"DeleteObject", "Удалить \"Cellar\" из списка?"},
      {"ClearAll",
       "Очистить все списки? Имена, параметры и связи тревоги всех датчиков, эл.ключей и портов будут "
       "потеряны."}};
  for (const auto& [action, question] : cases) {
    Select("Cellar");
    answer = false;
    form->Action(action)->trigger();
    EXPECT_EQ(questions, QStringList{question}) << action;
    EXPECT_EQ(Children(0), (QStringList{"Cellar", "Office"})) << action;
    EXPECT_EQ(form->Selected(), Find("Cellar")) << action;
    questions.clear();
  }
  answer = true;
  form->Action("DeleteObject")->trigger();
  EXPECT_EQ(Children(0), QStringList{"Office"});
  form->Action("DeleteObject")->trigger();  // the selection moved on: a second click asks again
  EXPECT_EQ(questions.size(), 2);
}

TEST_F(ManUnitTest, AnOutputShowsItsOwnerAndIsTakenFromItOnlyAfterAsking) {
  Select("Office");
  Thermo().max.device->setCurrentIndex(Thermo().max.device->findText("Lamp"));
  form->ApplyBtnClick();
  EXPECT_TRUE(questions.isEmpty()) << "a free switch is taken without a question";

  Select("Cellar");
  QComboBox* maxDevice = Thermo().max.device;
  const int lampEntry = maxDevice->findText("Lamp (Office)");
  ASSERT_GE(lampEntry, 0) << "the owner is named beside the switch";
  EXPECT_GE(Thermo().min.device->findText("Lamp"), 0) << "nobody drives it at the low limit";
  maxDevice->setCurrentIndex(lampEntry);
  answer = false;
  EXPECT_FALSE(form->ApplyBtnClick());
  EXPECT_EQ(questions, QStringList{"Выход \"Lamp\" подаёт тревогу датчика \"Office\". Передать его датчику "
                                   "\"Cellar\"?"});
  EXPECT_EQ(Find("Lamp")->Params[prm::MaxOwner], station->TempLst.IndexOf(Find("Office")) + 1);
  EXPECT_EQ(Find("Cellar")->Params[prm::MaxAction], 0);

  answer = true;
  EXPECT_TRUE(form->ApplyBtnClick());
  EXPECT_EQ(Find("Lamp")->Params[prm::MaxOwner], station->TempLst.IndexOf(Find("Cellar")) + 1);
  EXPECT_EQ(Find("Office")->Params[prm::MaxAction], 0);
  Select("Office");
  EXPECT_GE(Thermo().max.device->findText("Lamp (Cellar)"), 0);
}

TEST_F(ManUnitTest, ClearLeavesTheParallelPortsAndAddPortTakesTheNextAddress) {
  form->Action("AddPort")->trigger();
  EXPECT_EQ(Page(), PortControls().page);
  EXPECT_EQ(PortControls().address->text(), "81");  // 128 is taken
  EXPECT_EQ(form->Selected()->Name, "I/O Port_1");
  form->Action("ClearAll")->trigger();
  EXPECT_EQ(Children(0), QStringList{});
  EXPECT_EQ(Children(1), QStringList{});
  EXPECT_EQ(Children(2), (QStringList{"LPT1", "LPT2", "LPT3"}));
}

TEST_F(ManUnitTest, SearchAddsWhatIsNewAndStopsAt255) {
  form->Action("ClearAll")->trigger();
  for (uint64_t i = 0; i < 256; ++i)
    Thermometer("T", 0x1000 + i, 20.0);
  form->Action("SearchObject")->trigger();
  EXPECT_EQ(station->TempLst.Count(), 255);
  EXPECT_EQ(Children(0).size(), 255);
  EXPECT_EQ(Children(1), QStringList{"Switch_0"});
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].endsWith("Добавлено датчиков:\r\n\tТемпературы - 255\r\n\tЭл.ключей - 1"))
      << messages[0].toStdString();
}

TEST_F(ManUnitTest, ASearchCanBeCancelled) {
  form->Action("ClearAll")->trigger();
  QObject::connect(form.get(), &TManagerForm::searchProgress, form.get(), [this](int, int switches) {
    if (switches > 0) form->findChild<QProgressDialog*>("SearchProgress")->cancel();
  });
  form->Action("SearchObject")->trigger();
  EXPECT_EQ(station->TempLst.Count(), 0);
  EXPECT_EQ(station->SwLst.Count(), 1);
}

TEST_F(ManUnitTest, ApplyWritesTheLimitsIntoTheDeviceAndConfirms) {
  Select("Cellar");
  EXPECT_EQ(Thermo().max.limit->text(), "20");
  EXPECT_EQ(Thermo().min.limit->text(), "5");
  EXPECT_EQ(Thermo().thByte->text(), "TH: 20");
  EXPECT_EQ(Thermo().max.unitLabel->text(), "t (°C)");
  Thermo().max.limit->setText("28");
  Thermo().min.limit->setText("-3");
  Thermo().correction->setValue(0.25);
  Thermo().soundOn->setChecked(false);
  form->findChild<QPushButton*>("ApplyBtn")->click();
  EXPECT_EQ(messages, QStringList{"Изменения сохранены"});
  EXPECT_EQ(cellar->Eeprom()[0], 28);
  EXPECT_EQ(static_cast<int8_t>(cellar->Eeprom()[1]), -3);
  EXPECT_EQ(Thermo().thByte->text(), "TH: 28");
  const TSensorInfo& record = *Find("Cellar");
  EXPECT_DOUBLE_EQ(record.Correction, 0.25);
  EXPECT_EQ(record.Params[prm::Options], optAlarm | optLog);
  EXPECT_TRUE(Journaled("Изменены параметры датчика", "Cellar"));
}

TEST_F(ManUnitTest, LimitFieldsThatStayDisabledSayWhy) {
  Find("Cellar")->Data[kDataStatus] = kErrSensorNotFound;  // its last read failed
  Select("Cellar");
  for (QLineEdit* field : {Thermo().max.limit, Thermo().min.limit}) {
    EXPECT_FALSE(field->isEnabled());
    EXPECT_TRUE(field->toolTip().startsWith("Пределы не прочитаны")) << field->toolTip().toStdString();
  }
  Select("Office");
  EXPECT_TRUE(Thermo().max.limit->isEnabled());
  EXPECT_TRUE(Thermo().max.limit->toolTip().isEmpty());
}

TEST_F(ManUnitTest, ALimitOutOfBoundsIsRefusedAndTheDevicesLimitComesBack) {
  station->TempLst.SetTempFormat(tfFarenheit);
  Select("Office");
  Type(Thermo().max.limit, "300");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], "Макс. t 300t (°F) вне пределов (-67t (°F) .. 257t (°F))");
  EXPECT_EQ(Thermo().max.limit->text(), "86");
  Thermo().min.limit->setText("-70");
  form->findChild<QPushButton*>("OkBtn")->click();
  EXPECT_EQ(messages.back(), "Мин. t -70t (°F) вне пределов (-67t (°F) .. 257t (°F))");
  EXPECT_EQ(Thermo().min.limit->text(), "50");
  EXPECT_EQ(form->result(), QDialog::Rejected) << "the refused value keeps the dialog open";
  EXPECT_EQ(office->Eeprom()[0], 30);
}

TEST_F(ManUnitTest, APortOutputKeepsItsBitWhileTheOtherDirectionChanges) {
  Select("Office");
  QComboBox* maxDevice = Thermo().max.device;
  EXPECT_EQ(maxDevice->itemText(0), "Нет");
  maxDevice->setCurrentIndex(maxDevice->findText("Relays"));
  EXPECT_EQ(Thermo().max.type->text(), "Порт");
  EXPECT_TRUE(Thermo().max.bit->isEnabled());
  Thermo().max.bit->setText("5");
  Thermo().min.device->setCurrentIndex(Thermo().min.device->findText("Lamp"));
  EXPECT_EQ(Thermo().max.bit->text(), "5");
  Type(Thermo().max.bit, "9");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], "Исп.ус-во \"Relays\"\r\n Неверный бит \"9\" (биты от 0 до 7)");
  EXPECT_EQ(Thermo().max.bit->text(), "0");
  Thermo().max.bit->setText("6");
  form->findChild<QPushButton*>("OkBtn")->click();
  EXPECT_EQ(Find("Office")->Params[prm::MaxAction], 0x80 * 1000 + 6);
  EXPECT_EQ(Find("Office")->Params[prm::MinAction], kActionSwitch);
}

TEST_F(ManUnitTest, ASwitchAndAPortOfOneNameStayApartInTheOutputChoices) {
  ASSERT_EQ(station->Manager.Rename(*Find("Relays"), "Lamp").outcome, RenameOutcome::Renamed);
  Select("Office");
  QComboBox* minDevice = Thermo().min.device;
  ASSERT_EQ(minDevice->count(), 6);  // none, the switch, four ports
  EXPECT_EQ(minDevice->itemText(1), "Lamp");
  EXPECT_EQ(minDevice->itemText(5), "Lamp");
  minDevice->setCurrentIndex(5);
  EXPECT_EQ(Thermo().min.type->text(), "Порт");
  Thermo().min.bit->setText("1");
  form->OkBtnClick();
  EXPECT_EQ(station->TempLst.Items(station->TempLst.IndexOfName("Office"))->Params[prm::MinAction],
            0x80 * 1000 + 1);
  form->Open(station->Manager, [] {});
  Select("Cellar");
  Select("Office");
  EXPECT_EQ(minDevice->currentIndex(), 5);
}

TEST_F(ManUnitTest, PortBitsAreSetAtOnceAndShownThroughTheInversion) {
  Select("Relays");
  station->Port.WriteByte(0x80, 0x0F);
  PortControls().invert->click();
  EXPECT_EQ(PortControls().value->text(), "F0");
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(PortControls().bits[i]->isChecked(), i >= 4) << i;
  PortControls().bits[0]->click();  // shown on: the register's bit goes low
  EXPECT_EQ(Register(0x80) & 0xFF, 0x0Eu);
  EXPECT_EQ(PortControls().value->text(), "F1");
}

TEST_F(ManUnitTest, ATakenAddressStopsApplyUntilItIsChanged) {
  Select("Office");
  Thermo().min.device->setCurrentIndex(Thermo().min.device->findText("Relays"));
  Thermo().min.bit->setText("2");
  form->ApplyBtnClick();
  messages.clear();
  Select("Relays");
  Type(PortControls().address, "378");
  EXPECT_EQ(messages.back(), "Данный адрес: $378\r\n принадлежит порту:LPT1");
  EXPECT_FALSE(form->ApplyBtnClick());
  EXPECT_EQ(PortControls().address->text(), "378");
  PortControls().address->setText("1");
  EXPECT_FALSE(form->ApplyBtnClick());
  EXPECT_EQ(messages.back(), "Адрес $1 зарезервирован, выберите другой");
  PortControls().address->setText("2F8");
  EXPECT_TRUE(form->ApplyBtnClick());
  EXPECT_EQ(messages.back(), "Изменения сохранены");
  EXPECT_EQ(Find("Relays")->Params[prm::Address], 0x2F8);
  EXPECT_EQ(Find("Office")->Params[prm::MinAction], 0x2F8 * 1000 + 2);
}

TEST_F(ManUnitTest, TheSwitchPageSwitchesByHandAndShowsAnUnreachableSwitch) {
  Select("Lamp");
  QPushButton* toggle = form->Pages().sw.toggle;
  EXPECT_EQ(toggle->text(), "Выключен");
  toggle->click();
  EXPECT_TRUE(lamp->output);
  EXPECT_EQ(toggle->text(), "Включен");
  EXPECT_EQ(Find("Lamp")->Params[prm::ManualState], 1);
  lamp->ownFaults.absent = true;
  Select("Office");
  Select("Lamp");
  EXPECT_FALSE(toggle->isEnabled());
  EXPECT_EQ(toggle->text(), "Недоступно");
  EXPECT_EQ(form->Pages().sw.status->text(), "ОШИБКА : Sensor not found");
}

}  // namespace
}  // namespace fw
