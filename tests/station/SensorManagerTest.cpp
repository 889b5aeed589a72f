// The sensor manager's operations on a station over a simulated network: renaming, deleting with the links
// repaired, clearing, adding ports, searching, a thermometer's settings and the ports' outputs.

#include <gtest/gtest.h>

#include "station/ManagerTexts.h"
#include "station/ManualOutputs.h"
#include "station/ThermometerSettings.h"
#include "tests/station/StationFixture.h"

namespace fw {
namespace {

class SensorManagerTest : public StationTest {
 protected:
  // Three thermometers, two switches and a user port at 0x80 on a station that is open and stopped.
  void SetUp() override {
    officeDevice = &Thermometer("Office", 0x101, 21.0);
    cellarDevice = &Thermometer("Cellar", 0x102, 12.0, 20, 5, 0x10);
    atticDevice = &Thermometer("Attic", 0x103, 30.0);
    lampDevice = &Switch("Lamp", 0x201);
    heaterDevice = &Switch("Heater", 0x202, true);
    Prepare([this](TDS1820& sensors, TDS2405& switches, TPort& ports) {
      for (const SimDevice* device :
           std::initializer_list<const SimDevice*>{officeDevice, cellarDevice, atticDevice})
        Record(sensors, *device)->Name = device->Name();
      for (const SimDevice* device : std::initializer_list<const SimDevice*>{lampDevice, heaterDevice})
        Record(switches, *device)->Name = device->Name();
      ports.Add("Relays", 0x80, kByteWidth, false);
    });
    OpenStation();
    manager = &station->Manager;
  }

  TSensorInfo& Sensor(const char* name) {
    return *station->TempLst.Items(station->TempLst.IndexOfName(name));
  }
  TSensorInfo& Sw(const char* name) { return *station->SwLst.Items(station->SwLst.IndexOfName(name)); }
  TSensorInfo& Port(const char* name) {
    return *station->PortList.Items(station->PortList.IndexOfName(name));
  }
  std::string Message(Msg message) const { return station->Texts.Message(message); }

  // Links the thermometer's maximum to a switch and its minimum to bit 3 of the port, as the page does.
  void LinkOutputs(TSensorInfo& sensor, TSensorInfo& sw, TSensorInfo& port) {
    ThermometerSettings settings = ReadThermometer(*manager, sensor);
    settings.maxOutput = {&sw, 0};
    settings.minOutput = {&port, 3};
    ASSERT_EQ(CheckThermometer(*manager, settings), std::nullopt);
    ApplyThermometer(*manager, sensor, settings);
  }

  SimThermometer *officeDevice, *cellarDevice, *atticDevice;
  SimSwitch *lampDevice, *heaterDevice;
  SensorManager* manager = nullptr;
};

struct RenameCase {
  TSensorInfo* record;
  std::string typed;
  RenameOutcome outcome;
  const char* nameAfter;
};

TEST_F(SensorManagerTest, RenameFollowsTheConflictRulesWithinOneBank) {
  TSensorInfo *office = &Sensor("Office"), *lamp = &Sw("Lamp"), *heater = &Sw("Heater");
  const RenameCase cases[] = {
      {office, " cellar ", RenameOutcome::Conflict, "Office"},  // another thermometer, other case and spaces
      {office, "Lamp", RenameOutcome::Renamed, "Lamp"},         // a switch's name is free for a thermometer
      {lamp, "   ", RenameOutcome::Unchanged, "Lamp"},          // blanks bring the old name back
      {lamp, "LAMP", RenameOutcome::Renamed, "LAMP"},           // its own name in other letters
      {lamp, "  Hall  ", RenameOutcome::Renamed, "Hall"},       // trimmed
      {lamp, "Hall", RenameOutcome::Unchanged, "Hall"},
      {heater, "lamp", RenameOutcome::Renamed, "lamp"},  // only the thermometer "Lamp" has that name now
      {lamp, std::string(31, 'x'), RenameOutcome::TooLong, "Hall"},
      {&Port("LPT1"), "Printer", RenameOutcome::NotRenamable, "LPT1"},
      {&Port("Relays"), "lpt2", RenameOutcome::Conflict, "Relays"},
  };
  for (const RenameCase& c : cases) {
    const RenameResult result = manager->Rename(*c.record, c.typed);
    EXPECT_EQ(result.outcome, c.outcome) << c.nameAfter << " <- " << c.typed;
    EXPECT_EQ(c.record->Name, c.nameAfter) << c.typed;
  }
  EXPECT_EQ(manager->Rename(Sensor("Cellar"), "attic").message,
            "Датчик с именем \"attic\" уже существует\r\nВведите другое имя!");
  EXPECT_EQ(manager->Rename(*heater, "Hall").message,
            "Эл.ключ с именем \"Hall\" уже существует\r\nВведите другое имя!");
  EXPECT_TRUE(Journaled(Message(Msg::SensorRenamed), "Office -> Lamp"));
  EXPECT_TRUE(Journaled(Message(Msg::SwitchRenamed), "Lamp -> LAMP"));
  EXPECT_FALSE(Journaled(Message(Msg::SwitchRenamed), "Hall -> Hall"));
}

TEST_F(SensorManagerTest, DeletingAThermometerKeepsTheSwitchOwnersOnTheirThermometers) {
  TDS1820& sensors = station->TempLst;
  TSensorInfo* second = sensors.Items(1);
  LinkOutputs(*second, Sw("Lamp"), Port("Relays"));
  ThermometerSettings third = ReadThermometer(*manager, *sensors.Items(2));
  third.minOutput = {&Sw("Heater"), 0};
  ApplyThermometer(*manager, *sensors.Items(2), third);
  ASSERT_EQ(Sw("Lamp").Params[prm::MaxOwner], 2);
  ASSERT_EQ(Sw("Heater").Params[prm::MinOwner], 3);

  const Reading secondReading = station->Tables.LastReading[1];
  station->Tray.ChooseTraySensor(2);
  ASSERT_TRUE(manager->Delete(*sensors.Items(0)));
  EXPECT_EQ(Sw("Lamp").Params[prm::MaxOwner], 1);  // its thermometer moved to position 0
  // The controller's readings and the tray's sensor move down with their thermometers.
  EXPECT_EQ(station->Tables.LastReading[0], secondReading);
  EXPECT_EQ(station->Tray.TraySensor(), 1);
  EXPECT_EQ(view.traySensor, 1);
  EXPECT_EQ(Sw("Heater").Params[prm::MinOwner], 2);
  const std::string name = second->Name;
  ASSERT_TRUE(manager->Delete(*second));
  EXPECT_EQ(Sw("Lamp").Params[prm::MaxOwner], -1);
  EXPECT_EQ(Sw("Heater").Params[prm::MinOwner], 1);
  EXPECT_TRUE(Journaled(Message(Msg::SensorDeleted), name));
  EXPECT_EQ(sensors.Count(), 1);
}

TEST_F(SensorManagerTest, DeletingASwitchSwitchesItOffAndClearsTheOutputsOnIt) {
  TSensorInfo& heaterRecord = Sw("Heater");
  ThermometerSettings settings = ReadThermometer(*manager, Sensor("Office"));
  settings.maxOutput = {&heaterRecord, 0};
  settings.minOutput = {&heaterRecord, 0};
  ApplyThermometer(*manager, Sensor("Office"), settings);
  ASSERT_TRUE(heaterDevice->output);

  ASSERT_TRUE(manager->Delete(heaterRecord));
  EXPECT_FALSE(heaterDevice->output);
  const TSensorInfo& office = Sensor("Office");
  EXPECT_EQ(office.Params[prm::MaxAction], 0);
  EXPECT_EQ(office.Params[prm::MinAction], 0);
  EXPECT_EQ(office.MaxDevice, nullptr);
  EXPECT_TRUE(Journaled(Message(Msg::SwitchDeleted), "Heater"));
}

TEST_F(SensorManagerTest, DeletingAPortReleasesAndClearsEveryOutputOnItsBits) {
  LinkOutputs(Sensor("Office"), Sw("Lamp"), Port("Relays"));
  station->Outputs.DoPort(0x80 * 1000 + 3, true);
  ASSERT_EQ(Register(0x80) & 0xFF, 0x08u);

  ASSERT_FALSE(manager->Delete(Port("LPT2")));
  ASSERT_TRUE(manager->Delete(Port("Relays")));
  EXPECT_EQ(Register(0x80) & 0xFF, 0u);
  EXPECT_EQ(Sensor("Office").Params[prm::MinAction], 0);
  EXPECT_EQ(Sensor("Office").Params[prm::MaxAction], kActionSwitch);  // the switch output stays
  EXPECT_TRUE(Journaled(Message(Msg::PortDeleted), "Relays"));
}

TEST_F(SensorManagerTest, ClearLeavesTheThreeParallelPorts) {
  manager->ClearAll();
  EXPECT_EQ(station->TempLst.Count(), 0);
  EXPECT_EQ(station->SwLst.Count(), 0);
  ASSERT_EQ(station->PortList.Count(), 3);
  EXPECT_EQ(station->PortList.Items(2)->Name, "LPT3");
}

TEST_F(SensorManagerTest, AddedPortsTakeTheFirstFreeAddressFrom128) {
  ASSERT_EQ(Port("Relays").Params[prm::Address], 128);
  ASSERT_NE(station->PortList.Add("Next", 129, kByteWidth, false), nullptr);
  const TSensorInfo* port = manager->AddPort();
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->Name, "I/O Port_2");
  EXPECT_EQ(port->Params[prm::Address], 130);
  EXPECT_EQ(port->Params[prm::Inverted], 0);
  EXPECT_TRUE(manager->IsUserPort(*port));
}

TEST_F(SensorManagerTest, SearchAddsNewDevicesWithTheirDefaultsReadsThemAndJournals) {
  manager->ClearAll();
  Thermometer("Shed", 0x104, -4.0, 10, -10);
  Switch("Pump", 0x203);
  std::vector<std::pair<int, int>> steps;
  const SearchCounts counts = manager->Search(
      [&](const SearchCounts& now, bool&) { steps.emplace_back(now.thermometersFound, now.switchesFound); });
  EXPECT_EQ(counts.thermometersFound, 4);
  EXPECT_EQ(counts.switchesFound, 3);
  EXPECT_EQ(counts.thermometersAdded, 4);
  EXPECT_EQ(counts.switchesAdded, 3);
  EXPECT_FALSE(counts.cancelled);
  // Switches first.
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back(), std::make_pair(4, 3));
  EXPECT_EQ(std::find(steps.begin(), steps.end(), std::make_pair(1, 0)), steps.end());

  for (int i = 0; i < station->TempLst.Count(); ++i) {
    const TSensorInfo& sensor = *station->TempLst.Items(i);
    EXPECT_TRUE(sensor.Enabled);
    EXPECT_EQ(sensor.Params[prm::Options], optAlarm | optLog | optSound);
    EXPECT_EQ(sensor.Params[prm::SeriesIndex], kSeriesNone);
    EXPECT_EQ(sensor.Params[prm::ViewFlags], i == 0 ? vfStatusBar : 0);
    EXPECT_GT(sensor.Data[kDataStatus], 0) << "read after the search";
  }
  for (const TSensorInfo* sw : station->SwLst.List())
    EXPECT_EQ(sw->Params[prm::MaxOwner], -1);
  EXPECT_TRUE(Journaled(Message(Msg::SensorsAdded), "4"));
  EXPECT_TRUE(Journaled(Message(Msg::SwitchesAdded), "3"));
  EXPECT_EQ(manager->SearchResultText(counts),
            "Найдено датчиков:\r\n\tТемпературы - 4\r\n\tЭл.ключей - 3\r\nДобавлено датчиков:\r\n\t"
            "Температуры - 4\r\n\tЭл.ключей - 3");
}

TEST_F(SensorManagerTest, ACancelledSearchStopsBeforeTheThermometers) {
  manager->ClearAll();
  const SearchCounts counts =
      manager->Search([](const SearchCounts& now, bool& cancel) { cancel = now.switchesFound >= 1; });
  EXPECT_TRUE(counts.cancelled);
  EXPECT_EQ(station->SwLst.Count(), 1);
  EXPECT_EQ(station->TempLst.Count(), 0);
  EXPECT_FALSE(Journaled(Message(Msg::SensorsAdded)));
}

TEST_F(SensorManagerTest, ABankStopsGrowingAt255Devices) {
  manager->ClearAll();
  for (uint64_t i = 0; i < 260; ++i) {
    Thermometer("T", 0x1000 + i, 20.0);
    Switch("S", 0x2000 + i);
  }
  const SearchCounts counts = manager->Search();
  EXPECT_EQ(station->TempLst.Count(), kMaxBankDevices);
  EXPECT_EQ(station->SwLst.Count(), kMaxBankDevices);
  EXPECT_EQ(counts.thermometersAdded, kMaxBankDevices);
  EXPECT_FALSE(counts.cancelled);
}

TEST_F(SensorManagerTest, LimitsAreWrittenIntoTheDeviceInTheCurrentUnit) {
  station->TempLst.SetTempFormat(tfFarenheit);
  TSensorInfo& record = Sensor("Office");
  ThermometerSettings settings = ReadThermometer(*manager, record);
  ASSERT_EQ(settings.high, 86);  // 30 °C
  ASSERT_EQ(settings.low, 50);
  settings.high = 104;  // 40 °C
  settings.low = 32;
  settings.correction = 1.8;  // a difference: one degree Celsius
  const ThermometerApplied applied = ApplyThermometer(*manager, record, settings);
  EXPECT_TRUE(applied.limitsRead);
  EXPECT_TRUE(applied.limitsWritten);
  EXPECT_EQ(officeDevice->Eeprom()[0], 40);
  EXPECT_EQ(officeDevice->Eeprom()[1], 0);
  EXPECT_DOUBLE_EQ(record.Correction, 1.0);
  EXPECT_TRUE(Journaled(kSensorParamsChanged, "Office"));
  const ThermometerSettings again = ReadThermometer(*manager, record);
  EXPECT_EQ(again.high, 104);
  EXPECT_NEAR(again.correction, 1.8, 1e-9);
}

TEST_F(SensorManagerTest, LimitsThatWereNeverShownAreLeftInTheDevice) {
  TSensorInfo& record = Sensor("Attic");
  record.Data[kDataStatus] = kErrSensorNotFound;  // its last read failed
  ThermometerSettings settings = ReadThermometer(*manager, record);
  ASSERT_FALSE(settings.high.has_value());
  settings.sound = false;
  const ThermometerApplied applied = ApplyThermometer(*manager, record, settings);
  EXPECT_FALSE(applied.limitsWritten);
  EXPECT_EQ(atticDevice->Eeprom()[0], 30);
  EXPECT_EQ(record.Params[prm::Options] & optSound, 0);
}

struct BoundsCase {
  TTempFormat unit;
  int high, low;
  std::optional<std::string> message;
};

TEST_F(SensorManagerTest, LimitsAndBitsOutsideTheirBoundsAreRefusedWithTheirMessages) {
  const BoundsCase cases[] = {
      {tfCelsius, 125, -55, std::nullopt},
      {tfCelsius, 126, 0, "Макс. t 126t (°C) вне пределов (-55t (°C) .. 125t (°C))"},
      {tfCelsius, 30, -56, "Мин. t -56t (°C) вне пределов (-55t (°C) .. 125t (°C))"},
      {tfFarenheit, 300, 0, "Макс. t 300t (°F) вне пределов (-67t (°F) .. 257t (°F))"},
      {tfFarenheit, 257, -67, std::nullopt},
      {tfKelvin, 300, 217, "Мин. t 217t (°K) вне пределов (218t (°K) .. 398t (°K))"},
  };
  TSensorInfo& record = Sensor("Office");
  for (const BoundsCase& c : cases) {
    station->TempLst.SetTempFormat(c.unit);
    ThermometerSettings settings = ReadThermometer(*manager, record);
    settings.high = c.high;
    settings.low = c.low;
    EXPECT_EQ(CheckThermometer(*manager, settings), c.message) << c.high << " " << c.low;
  }
  station->TempLst.SetTempFormat(tfCelsius);
  ThermometerSettings settings = ReadThermometer(*manager, record);
  settings.maxOutput = {&Port("Relays"), 8};
  EXPECT_EQ(CheckThermometer(*manager, settings),
            "Исп.ус-во \"Relays\"\r\n Неверный бит \"8\" (биты от 0 до 7)");
}

TEST_F(SensorManagerTest, ASwitchHasOneOwnerPerDirection) {
  LinkOutputs(Sensor("Office"), Sw("Lamp"), Port("Relays"));
  ThermometerSettings cellar = ReadThermometer(*manager, Sensor("Cellar"));
  cellar.maxOutput = {&Sw("Lamp"), 0};
  ApplyThermometer(*manager, Sensor("Cellar"), cellar);
  EXPECT_EQ(Sw("Lamp").Params[prm::MaxOwner], station->TempLst.IndexOf(&Sensor("Cellar")) + 1);
  EXPECT_EQ(Sensor("Cellar").MaxDevice, &Sw("Lamp"));
  EXPECT_EQ(Sensor("Office").Params[prm::MaxAction], 0);
  EXPECT_EQ(Sensor("Office").MaxDevice, nullptr);
  // Choosing nothing lets the switch go.
  cellar.maxOutput = {};
  ApplyThermometer(*manager, Sensor("Cellar"), cellar);
  EXPECT_EQ(Sw("Lamp").Params[prm::MaxOwner], -1);
}

TEST_F(SensorManagerTest, AnOutputOnAPortThatIsGoneReadsAsNone) {
  TSensorInfo& office = Sensor("Office");
  office.Params[prm::MaxAction] = 0x99 * 1000 + 2;
  const ThermometerSettings settings = ReadThermometer(*manager, office);
  EXPECT_EQ(settings.maxOutput.device, nullptr);
  EXPECT_EQ(office.Params[prm::MaxAction], 0);
}

TEST_F(SensorManagerTest, MovingAPortMovesTheOutputsOnItsBits) {
  LinkOutputs(Sensor("Office"), Sw("Lamp"), Port("Relays"));
  ThermometerSettings cellar = ReadThermometer(*manager, Sensor("Cellar"));
  cellar.maxOutput = {&Port("Relays"), 5};
  ApplyThermometer(*manager, Sensor("Cellar"), cellar);

  TSensorInfo& relays = Port("Relays");
  EXPECT_EQ(CheckPortAddress(*manager, relays, "378"), "Данный адрес: $378\r\n принадлежит порту:LPT1");
  EXPECT_EQ(CheckPortAddress(*manager, relays, "1"), "Адрес $1 зарезервирован, выберите другой");
  EXPECT_EQ(CheckPortAddress(*manager, relays, "0"), "Адрес $0 зарезервирован, выберите другой");
  EXPECT_FALSE(ApplyPortAddress(*manager, relays, "378"));
  EXPECT_FALSE(ApplyPortAddress(*manager, Port("LPT1"), "300"));
  EXPECT_EQ(relays.Params[prm::Address], 0x80);

  ASSERT_TRUE(ApplyPortAddress(*manager, relays, "2f8"));
  EXPECT_EQ(relays.Params[prm::Address], 0x2F8);
  EXPECT_EQ(Sensor("Office").Params[prm::MinAction], 0x2F8 * 1000 + 3);
  EXPECT_EQ(Sensor("Cellar").Params[prm::MaxAction], 0x2F8 * 1000 + 5);
  EXPECT_EQ(Sensor("Office").Params[prm::MaxAction], kActionSwitch);
}

TEST_F(SensorManagerTest, PortBitsAreShownAndSetThroughTheInversion) {
  TSensorInfo& relays = Port("Relays");
  station->Port.WriteByte(0x80, 0x0F);
  relays.Params[prm::Inverted] = 1;
  EXPECT_EQ(ShownPortValue(*manager, relays), 0xF0);
  SetPortBit(*manager, relays, 0, true);  // shown on: the register's bit goes low
  EXPECT_EQ(Register(0x80) & 0xFF, 0x0Eu);
  relays.Params[prm::Inverted] = 0;
  SetPortBit(*manager, relays, 7, true);
  EXPECT_EQ(Register(0x80) & 0xFF, 0x8Eu);
  EXPECT_EQ(ShownPortValue(*manager, relays), 0x8E);
}

TEST_F(SensorManagerTest, ASwitchSetByHandIsRememberedAndReadBack) {
  TSensorInfo& lampRecord = Sw("Lamp");
  SetSwitchByHand(*manager, lampRecord, true);
  EXPECT_TRUE(lampDevice->output);
  EXPECT_EQ(lampRecord.Params[prm::ManualState], 1);
  SwitchReading reading = ReadSwitchByHand(*manager, lampRecord);
  EXPECT_EQ(reading.status, 0);
  EXPECT_TRUE(reading.on);
  EXPECT_FALSE(reading.levelHigh);
  lampDevice->ownFaults.absent = true;
  reading = ReadSwitchByHand(*manager, lampRecord);
  EXPECT_EQ(reading.status, kErrSensorNotFound);
}

}  // namespace
}  // namespace fw
