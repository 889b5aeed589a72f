// The station core's start-up, session failures with retry, the log's size limit, options and the close
// sequence, on the simulated network.

#include <filesystem>
#include <fstream>

#include "base/FileIo.h"
#include "log/backup.h"
#include "tests/station/StationFixture.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

TEST_F(StationTest, ShortDuringAPassStopsIntoNoNetworkAndARetryRecovers) {
  SimThermometer& t = Thermometer("T", 1, 35);
  SimSwitch& relay = Switch("Relay", 10);
  Prepare([&](TDS1820& sensors, TDS2405& switches, TPort&) {
    Record(sensors, t)->Params[prm::MaxAction] = 1;
    Record(switches, relay)->Params[prm::MaxOwner] = Position(sensors, t) + 1;
  });
  OpenStation();
  int cycles = 0;
  station->Monitor.OnCycleEnd = [&](const std::vector<SensorReading>&) {
    if (++cycles == 1) {
      EXPECT_TRUE(relay.output);
    }
  };
  pump.OnYield = [&] {
    if (cycles == 1 && station->Monitor.State() == msRunning) t.ownFaults.shorted = true;
  };
  TMonitorState stateAtQuestion = msRunning;
  view.retryAnswers = {true};
  view.beforeRetry = [&] {
    stateAtQuestion = station->Monitor.State();
    t.ownFaults.shorted = false;
  };
  station->Monitor.StartActionExecute();
  pump.OnYield = nullptr;

  EXPECT_EQ(cycles, 1);
  EXPECT_EQ(stateAtQuestion, msNoNetwork);
  EXPECT_TRUE(Journaled("Ошибка инициализации сети", StatusText(kErrNetworkShorted)));
  ASSERT_EQ(view.retryQuestions.size(), 1u);
  EXPECT_NE(view.retryQuestions[0].find("Повторить?"), std::string::npos);
  EXPECT_TRUE(Journaled("Наблюдение остановлено"));
  EXPECT_EQ(station->Monitor.State(), msStopped);  // the retry started the session again
  EXPECT_TRUE(station->Actions.Enabled(StartAction));
  // Stop could not reach the switch on the shorted line; the recovered session releases it.
  EXPECT_FALSE(relay.output);
}

// A window keeps the state it was told instead of asking for it: at every yield, through a start, a
// session error, its retry and the close, the last state told is the station's.
TEST_F(StationTest, TheViewIsToldEveryChangeOfTheMonitoringState) {
  SimThermometer& t = Thermometer("T", 1, 20);
  Prepare();
  auto told = [&] { return view.states.empty() ? msNoNetwork : view.states.back(); };
  pump.OnYield = [&] {
    if (station) {
      EXPECT_EQ(told(), station->Monitor.State());
    }
  };
  OpenStation();
  ASSERT_EQ(told(), msStopped);
  view.states.clear();
  Monitor(1);
  t.ownFaults.shorted = true;
  view.retryAnswers = {true};
  view.beforeRetry = [&] { t.ownFaults.shorted = false; };
  Monitor(1);
  EXPECT_TRUE(station->Close());
  pump.OnYield = nullptr;
  EXPECT_EQ(told(), station->Monitor.State());
  // The short stops the second run; the retry's session start brings the network back.
  EXPECT_EQ(view.states,
            (std::vector<TMonitorState>{msRunning, msStopped, msRunning, msStopped, msNoNetwork, msStopped}));
}

TEST_F(StationTest, FailedSessionStartAsksAgainWithoutNesting) {
  Thermometer("T", 1, 20);
  Prepare();
  network->Devices()[0]->ownFaults.shorted = true;
  view.retryAnswers = {true, true, true, false};
  OpenStation();
  EXPECT_EQ(view.retryQuestions.size(), 4u);
  EXPECT_EQ(station->Monitor.State(), msNoNetwork);
  EXPECT_EQ(view.trayPicture, TrayLook::Error);
  EXPECT_FALSE(station->Actions.Enabled(StartAction));
  EXPECT_TRUE(station->Actions.Enabled(OptionAction));

  network->Devices()[0]->ownFaults.shorted = false;
  view.retryAnswers = {true};
  view.retryQuestions.clear();
  view.beforeRetry = nullptr;
  station->StartSession();
  EXPECT_TRUE(view.retryQuestions.empty());
  EXPECT_EQ(station->Monitor.State(), msStopped);
}

TEST_F(StationTest, EmptyBankWarnsAndKeepsStartDisabled) {
  Switch("S", 10);
  Prepare();
  OpenStation();
  EXPECT_EQ(view.warnings, std::vector<std::string>{"Датчики отсутствуют!"});
  EXPECT_EQ(station->Monitor.State(), msStopped);
  EXPECT_FALSE(station->Actions.Enabled(StartAction));
  EXPECT_EQ(view.trayPicture, TrayLook::NoSensors);
}

TEST_F(StationTest, SizeLimitArchivesIntoNumberedFiles) {
  for (uint64_t serial = 1; serial <= 4; ++serial)
    Thermometer("T" + std::to_string(serial), serial, 20);
  Prepare({}, [](StationSettings& s) {
    s.LogFile.AlwaysRb = true;
    s.LogFile.MaxSize1 = 1;
    s.LogFile.MaxSizeChk1 = true;
    s.LogFile.Archive = true;
  });
  OpenStation();
  const fs::path archive = paths.Logs() / "Archive";
  station->Monitor.OnCycleEnd = [&](const std::vector<SensorReading>&) {
    if (JournalCount("Превышение размера лог-файла") == 2 || pump.TickCount() > 3600000)
      station->Monitor.StopActionExecute();
  };
  station->Monitor.StartActionExecute();
  station->Log.FinishArchiving();
  ASSERT_TRUE(fs::exists(archive / "temperature.a001"));
  ASSERT_TRUE(fs::exists(archive / "temperature.a002"));
  EXPECT_FALSE(fs::exists(archive / "temperature.a003"));
  EXPECT_TRUE(Journaled("Превышение размера лог-файла", "> 1Kb"));
  EXPECT_TRUE(Journaled("Создан лог-архив", "temperature.a001"));
  EXPECT_TRUE(Journaled("Создан лог-архив", "temperature.a002"));
  TBackupFile reader;
  reader.BackupTitle = "FWALG";
  ASSERT_EQ(reader.ReadInfo((archive / "temperature.a001").string()), 0);
  EXPECT_GT(reader.Info().UserParam, 0);
  EXPECT_LE(fs::file_size(station->Log.Log.GetFileName()), 1024u + 200u);
}

TEST_F(StationTest, ARolloverThatCannotBeArchivedIsJournaledAsAnError) {
  Thermometer("T", 1, 20);
  Prepare({}, [](StationSettings& s) {
    s.LogFile.AlwaysRb = true;
    s.LogFile.MaxSize1 = 1;
    s.LogFile.MaxSizeChk1 = true;
    s.LogFile.Archive = true;
  });
  fs::create_directories(paths.Logs());
  std::ofstream(paths.Logs() / "Archive") << "a file where the folder belongs";
  OpenStation();
  station->Monitor.OnCycleEnd = [&](const std::vector<SensorReading>&) {
    if (JournalCount("Превышение размера лог-файла") == 1 || pump.TickCount() > 3600000)
      station->Monitor.StopActionExecute();
  };
  station->Monitor.StartActionExecute();
  station->Log.FinishArchiving();
  EXPECT_FALSE(Journaled("Создан лог-архив"));
  EXPECT_TRUE(Journaled("Ошибка", "temperature.a001: " + TBackupFile::ErrorText(kBfCannotCreateArchive) +
                                      " (temperature.log.~full1)"));
  EXPECT_GT(fs::file_size(paths.Logs() / "temperature.log.~full1"), 1024u) << "its records are kept";
}

TEST(RolloverArchiver, NamesTheFirstFreeNumber) {
  test::ScratchFolder folder;
  const fs::path log = folder.path / "LOG" / "Day_01_02_2025.log";
  fs::create_directories(log.parent_path() / "Archive");
  auto touch = [&](const std::string& name) { std::ofstream(log.parent_path() / "Archive" / name) << "x"; };
  EXPECT_EQ(fs::path(RolloverArchiver::ArchiveName(log.string())).filename(), "Day_01_02_2025.a001");
  for (int n = 1; n <= 99; ++n) {
    const std::string digits = std::to_string(n);
    touch("Day_01_02_2025.a" + std::string(3 - digits.size(), '0') + digits);
  }
  EXPECT_EQ(fs::path(RolloverArchiver::ArchiveName(log.string())).filename(), "Day_01_02_2025.a100");
  touch("Day_01_02_2025.a100");
  EXPECT_EQ(fs::path(RolloverArchiver::ArchiveName(log.string())).filename(), "Day_01_02_2025.a101");
}

// An output left on a port that is no longer listed does not outlive the start.
TEST_F(StationTest, StartUpDropsOutputsOnPortsNoLongerListed) {
  SimThermometer& t = Thermometer("T", 1, 20);
  Prepare([&](TDS1820& sensors, TDS2405&, TPort& ports) {
    ports.Add("Relays", 0x80, kByteWidth, false);
    Record(sensors, t)->Params[prm::MaxAction] = 0x80 * 1000 + 2;
    Record(sensors, t)->Params[prm::MinAction] = 0x99 * 1000 + 1;
  });
  OpenStation();
  const TSensorInfo& record = *Record(station->TempLst, t);
  EXPECT_EQ(record.Params[prm::MaxAction], 0x80 * 1000 + 2);
  EXPECT_EQ(record.Params[prm::MinAction], 0);
}

TEST_F(StationTest, CloseWritesWhatTheNextStartReadsBack) {
  SimThermometer& t = Thermometer("T", 1, 20);
  Thermometer("U", 2, 20);
  Prepare();
  OpenStation();
  Monitor(1);
  const int position = Position(station->TempLst, t);
  station->TempLst.Items(position)->Name = "Кухня";
  station->Tray.ChooseTraySensor(position);
  station->Settings.Measurement.IntervalT = 7.5;
  EXPECT_FALSE(station->Close(cmHideToTray));  // only hidden
  std::vector<std::string> problems;
  EXPECT_TRUE(station->Close(cmSessionEnd, &problems));
  EXPECT_TRUE(problems.empty());
  EXPECT_FALSE(station->Session.GetActive());
  station.reset();

  OpenStation();
  ASSERT_EQ(station->TempLst.Count(), 2);
  EXPECT_EQ(station->TempLst.Items(position)->Name, "Кухня");
  EXPECT_EQ(station->Tray.TraySensor(), position);
  EXPECT_EQ(station->Settings.Measurement.IntervalT, 7.5);
  EXPECT_TRUE(Journaled("Завершение сеанса Windows"));
  EXPECT_TRUE(Journaled("Запуск программы"));
  EXPECT_TRUE(Journaled("Начато наблюдение"));
}

TEST_F(StationTest, DamagedListKeepsItsSoundRecordsAndSaysSoInTheJournal) {
  Thermometer("T", 1, 20);
  Thermometer("U", 2, 21);
  Prepare();
  const auto list = paths.Data() / kThermometerListFile;
  std::string bytes = *ReadFileBytes(list.string());
  bytes[kListRecordSize + 3] ^= 0x40;          // the second ROM no longer matches its CRC
  bytes += std::string(kListRecordSize, 'x');  // a foreign record
  bytes += "torn";
  ASSERT_TRUE(WriteFileAtomically(list.string(), bytes));

  OpenStation();
  ASSERT_EQ(station->TempLst.Count(), 1);
  EXPECT_TRUE(Journaled("Список temp_lst.dat повреждён, пропущено записей: 3"));
  EXPECT_TRUE(station->Close());
  EXPECT_EQ(ReadFileBytes(list.string())->size(), kListRecordSize);
  station.reset();
  OpenStation();
  EXPECT_EQ(station->TempLst.Count(), 1);
  EXPECT_EQ(station->TempLst.LoadSkipped(), 0);
}

TEST_F(StationTest, CloseNamesWhatCouldNotBeSaved) {
  Thermometer("T", 1, 20);
  Prepare();
  OpenStation();
  fs::remove_all(paths.Data());
  std::ofstream(paths.Data()) << "a file where the folder was";
  std::vector<std::string> problems;
  EXPECT_TRUE(station->Close(cmExit, &problems));
  EXPECT_EQ(problems.size(), 4u);  // the journal and the three lists
}

TEST_F(StationTest, OptionsApplyUnitIntervalAndReconnect) {
  Thermometer("T", 1, 20);
  Prepare();
  OpenStation();
  view.optionsAnswer = true;
  station->Settings.Measurement.TempFormat = tfKelvin;
  station->Settings.Measurement.IntervalT = 0;
  station->Settings.Sound.Loop = true;
  const int builds = view.tableBuilds;
  station->OptionActionExecute();
  EXPECT_EQ(station->TempLst.GetTempFormat(), tfKelvin);
  EXPECT_GT(view.tableBuilds, builds);
  EXPECT_EQ(station->Settings.Measurement.IntervalT, 1.0);
  EXPECT_TRUE(station->Sound.Loop);
  EXPECT_TRUE(Journaled("Настройки изменены"));
  // The options pass the settings file's checks: an interval past the longest one a wait can count.
  station->Settings.Measurement.IntervalT = 1e300;
  station->OptionActionExecute();
  EXPECT_EQ(station->Settings.Measurement.IntervalT, kIntervalMax);
  // The chart page's choice goes into the thermometers' records, which the dialog was offered copies of.
  TSensorInfo& record = *station->TempLst.Items(0);
  ASSERT_EQ(view.optionsSensors.size(), 1u);
  EXPECT_EQ(view.optionsSensors[0].serial, record.SerialText);
  for (const bool onChart : {true, false}) {
    view.optionsChart = onChart ? std::vector{record.SerialText} : std::vector<std::string>{};
    station->OptionActionExecute();
    EXPECT_EQ(record.Params[prm::SeriesIndex], onChart ? kSeriesPending : kSeriesNone);
  }
  view.optionsChart.reset();
  record.Params[prm::SeriesIndex] = kSeriesPending;
  station->OptionActionExecute();
  EXPECT_EQ(record.Params[prm::SeriesIndex], kSeriesPending) << "no choice: the chart stays as it was";

  view.optionsReconnect = true;
  station->Settings.General.PortNum = 2;
  station->Settings.Ports[1].second = "simulator";
  station->OptionActionExecute();
  EXPECT_EQ(station->Session.PortName(), "COM2");
  EXPECT_EQ(station->Monitor.State(), msStopped);
  // The new port map reaches the driver and the settings file at once.
  ASSERT_TRUE(remappedPorts.has_value());
  EXPECT_EQ(remappedPorts->Resolve("COM2"), "simulator");
  EXPECT_EQ(PortsOf(SettingsStore(paths).Read()).Resolve("COM2"), "simulator");
}

}  // namespace
}  // namespace fw
