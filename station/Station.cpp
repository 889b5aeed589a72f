#include "station/Station.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/Format.h"
#include "station/AlarmLinks.h"
#include "station/LanguageTraits.h"

namespace fw {

namespace fs = std::filesystem;

Station::Station(StationHost host, EventPump& pump, const StationViews& views, SoundPlayer& player)
    : host_(std::move(host)),
      Pump(pump),
      Views(views),
      Paths(host_.paths),
      Store(host_.paths),
      Langs(host_.paths.LanguageFolders()),
      Texts(&Langs),
      Session(*host_.driver),
      TempLst(pump),
      Port(pump, std::move(host_.registers)),
      Sound(player, Port, Actions, Settings.Sound),
      Tray(Views.Tray, TempLst, Tables, Texts),
      Outputs(SwLst, PortList, Port),
      Log(
          host_.paths, Settings.LogFile, Texts, pump,
          [this](const std::string& event, const std::string& extra) { AddJournal(event, extra); },
          host_.clock),
      Mqtt(
          Texts, [this](const std::string& event, const std::string& extra) { AddJournal(event, extra); },
          [this](const std::string& text) { Views.Status.SetPanelText(spEvent, text); }),
      Ow(
          Texts, [this](const std::string& event, const std::string& extra) { AddJournal(event, extra); },
          [this](const std::string& text) { Views.Status.SetPanelText(spEvent, text); }),
      Monitor(PartsOfMonitor()),
      Commands(Actions, TempLst, Tray, Monitor, Tables, Views.Table),
      Manager(PartsOfManager()) {
  TempLst.Session = &Session;
  SwLst.Session = &Session;
  Session.SetSensorLog(&Log.Log);
  Actions.OnChange = [this](TStationAction action, bool enabled) {
    Views.Window.SetActionEnabled(action, enabled);
  };
  Journal.OnChange = [this](TObject*) { Views.Journal.JournalChanged(Journal.Entries()); };
  Session.OnBeforeInit = [this](TObject*) { SessionBeforeInit(); };
  Session.OnInit = [this](TObject*) { SessionInit(); };
  Session.OnError = [this](TObject*, TSensorInfo*, int32_t, const std::string& text) { SessionError(text); };
  Session.OnDeInit = [this](TObject*) { SessionDeInit(); };
  TempLst.OnBeginConvert = [this](TObject*) { Monitor.TempLstBeginConvert(); };
  TempLst.OnEndConvert = [this](TObject*) { Monitor.TempLstEndConvert(); };
  TempLst.OnBeginRead = [this](TObject*) { Monitor.TempLstBeginRead(); };
  TempLst.OnTemperature = [this](TObject*, TSensorInfo* item, double) { Monitor.TempLstTemperature(item); };
  TempLst.OnProgress = [this](TObject*, int percent) { Monitor.TempLstProgress(percent); };
  TempLst.OnEndRead = [this](TObject*) { Monitor.TempLstEndRead(); };
  TempLst.OnChange = [this](TObject*, TSensorInfo* item) { Monitor.TempLstChange(item); };
  TempLst.OnUnpowered = [this](TObject*, TSensorInfo* item) {
    AddJournal(Texts.Text(kParasiteUnpowered, {item->Name, Session.AdapterName()}));
  };
}

Station::~Station() {
  Monitor.BeginClosing();
  Session.OnError = nullptr;
  Session.OnDeInit = nullptr;
  Sound.Silence();
}

std::string Station::Now() const {
  return FormatDateTime("dd-mmmm-yyyy hh:nn:ss", Clock());
}

MonitorParts Station::PartsOfMonitor() {
  return {Pump,
          Views,
          Texts,
          Settings,
          Actions,
          TempLst,
          Session,
          Port,
          Sound,
          Tray,
          Outputs,
          Tables,
          Log.Log,
          [this] { return Clock(); },
          [this](const std::string& event, const std::string& extra) { AddJournal(event, extra); },
          [this](const std::vector<SensorReading>& readings) {
            Mqtt.CycleEnded(readings, TempLst, SwLst, Settings.Measurement.IntervalT);
            Ow.Serve(OwSnapshotOf(readings, TempLst, SwLst, Settings.Measurement.IntervalT));
          },
          [this](TMonitorState state) { Mqtt.MonitorStateChanged(state); }};
}

ManagerParts Station::PartsOfManager() {
  return {TempLst,
          SwLst,
          PortList,
          Port,
          Outputs,
          Texts,
          Pump,
          [this](const std::string& event, const std::string& extra) { AddJournal(event, extra); },
          [this] { Views.Table.CreateObjLst(FactsOfAll(TempLst), Monitor.TableState()); },
          [this](TSensorInfo* sensor) { Monitor.TempLstChange(sensor); },
          [this](int sensor) {
            Tables.Remove(sensor);
            if (Tray.TraySensor() == sensor)
              Tray.ChooseTraySensor(-1);
            else if (Tray.TraySensor() > sensor)
              Tray.ChooseTraySensor(Tray.TraySensor() - 1);
          },
          [this] { Views.Table.SensorsChanged(FactsOfAll(TempLst)); }};
}

LogViewerParts Station::PartsOfLogViewer() {
  return {Store, Paths.Logs(), Paths.Logs() / "Archive", host_.clock,
          [this](const std::string& event, const std::string& extra) { AddJournal(event, extra); }};
}

void Station::LogObjActionExecute() {
  if (!Actions.Enabled(LogObjAction)) return;
  Views.Questions.ShowLogViewer(BeginLogViewing(), [this] { EndLogViewing(); });
}

LogViewing Station::BeginLogViewing() {
  Log.PauseWriting();
  return {TempLst.GetTempFormat(), LogHost::LogTypeOf(Settings.LogFile.NewNameGroup), Log.CompressionLevel()};
}

void Station::EndLogViewing() {
  Log.ResumeWriting();
  AddJournal(Texts.Message(Msg::LogViewEnded), Log.Log.GetFileName());
}

void Station::AddJournal(const std::string& event, const std::string& extra) {
  Journal.Add(Now(), event, extra);
}

std::string Station::ListPath(const char* name) const {
  return (Paths.Data() / name).string();
}

std::array<std::pair<TDeviceBank*, const char*>, 3> Station::Lists() {
  return {{{&TempLst, kThermometerListFile}, {&SwLst, kSwitchListFile}, {&PortList, kPortListFile}}};
}

void Station::JournalDamagedLists() {
  for (const auto& [bank, name] : Lists())
    if (bank->LoadSkipped() > 0)
      AddJournal(Texts.Text(kListDamaged, {std::string(name), int64_t{bank->LoadSkipped()}}));
}

void Station::Open() {
  // A station is never kept from starting by its guard: the lock only keeps the tools off its lists.
  lock_ = std::make_unique<StationLock>(Paths.home);
  StartupMainWindow();
  Log.Create();
  if (Settings.Startup.StartupStart) Monitor.StartActionExecute();
}

void Station::LoadLists() {
  Journal.LoadFromFile(Paths.Journal().string());
  for (const auto& [bank, name] : Lists())
    bank->LoadFromFile(ListPath(name));
  ClearSensorLinks(TempLst);
  // Linked before the session starts, so that its start can release what a killed run left on.
  RelinkAlarmSwitches(TempLst, SwLst);
}

std::vector<std::string> Station::SaveLists() {
  std::error_code ec;
  fs::create_directories(Paths.Data(), ec);
  std::vector<std::string> failed;
  for (const auto& [bank, name] : Lists())
    if (bank->SaveToFile(ListPath(name)) != 0) failed.push_back(ListPath(name));
  return failed;
}

void Station::ReadFolder() {
  LoadLists();
  Tables.Reserve(TempLst.Count());
  Tables.ResetShown();
  Settings = Store.Read();
  Settings.Startup.Lang = Langs.Choose(Settings.Startup.Lang);
  LanguageInUse();
  TempLst.SetTempFormat(Settings.Measurement.TempFormat);
  ApplyMeasurementSettings();
}

void Station::StartupMainWindow() {
  ReadFolder();
  Session.SetPortNum(Settings.General.PortNum);
  Session.SetPortType(DriverOfPortType(Settings.General.PortType));
  // As the sensor manager's tree would at the window's creation: outputs on ports no longer listed go.
  Manager.RepairLinks();
  Views.Window.SettingsRead(Settings);
  Views.Status.SetLed(LedState::Stopped);
  Sound.Loop = Settings.Sound.Loop;
  Tray.ChooseTraySensor(Settings.TrayIcon.Index);
  Views.Window.SetMainWindowVisible(!Settings.Startup.StartupMin);
  Views.Window.ApplyColours(Settings);
  Views.Window.ApplyView(Settings);
  AddJournal(Texts.Message(Msg::ProgramStart));
  JournalDamagedLists();
  Mqtt.Configure(Settings.Mqtt, Paths);
  Ow.Configure(Settings.OwServer);
  Port.SetOpened(true);
  Monitor.SetState(msNoNetwork);
  StartSession();
}

bool Station::UseLanguage(int index) {
  if (!Langs.SetCurrent(index)) return false;
  Settings.Startup.Lang = Langs.List()[static_cast<size_t>(index)].name;
  LanguageInUse();
  Retranslate();
  return true;
}

void Station::LanguageInUse() {
  UseLanguageMonths(Texts);
  Views.Window.LanguageChosen(Langs);
}

void Station::Retranslate() {
  Monitor.ChangeState();
  if (Monitor.State() != msNoNetwork) UpdateStatusTexts();
  Monitor.ShowEventPanelAgain();
  Views.Table.CreateObjLst(FactsOfAll(TempLst), Monitor.TableState());
  Monitor.ResetShownReadings();
  for (int i = 0; i < TempLst.Count(); ++i)
    Monitor.UpdateRow(i);
}

void Station::ApplyMeasurementSettings() {
  TempLst.HighResolution = Settings.Measurement.HighRes;
  TempLst.SkipFamily = Settings.Measurement.OverDrive;
  TempLst.TimeConv = static_cast<uint32_t>(Settings.Measurement.TConvert);
}

void Station::StartSession() {
  // A retry asked for while a start is still failing is made by that start's loop once it has returned,
  // so a long outage does not pile up nested session starts.
  if (startingSession_) {
    retryWanted_ = true;
    return;
  }
  startingSession_ = true;
  do {
    retryWanted_ = false;
    Session.SetActive(true);
  } while (retryWanted_);
  startingSession_ = false;
}

void Station::SessionBeforeInit() {
  Views.Status.ShowSimplePanel(Texts.Message(Msg::NetworkInit));
  Pump.Yield();
}

void Station::SessionInit() {
  if (const std::string notice = host_.openNotice ? host_.openNotice() : ""; !notice.empty())
    AddJournal(Texts.Text(kAdapterNote, {Session.AdapterName(), Session.PortName()}), notice);
  Monitor.SetState(msStopped);
  if (TempLst.Count() == 0) Views.Questions.NoSensorWarning(Texts.Message(Msg::NoSensors));
  Views.Status.ShowPanels();
  Views.Window.SetBusyCursor(true);
  Views.Window.EnableMainWindow(false);
  TempLst.ConvertAll();
  TempLst.ReadAll();
  // Outputs that a failed network kept from being released are released now that it answers again.
  if (outputsUncertain_) Monitor.ReleaseAllOutputs();
  outputsUncertain_ = false;
  Views.Table.CreateObjLst(FactsOfAll(TempLst), Monitor.TableState());
  UpdateStatusTexts();
  Views.Tray.ShowTrayIcon();
  Monitor.ChangeState();
  Views.Window.EnableMainWindow(true);
  Views.Window.SetBusyCursor(false);
  Views.Table.RepaintStateColumn(Monitor.TableState());
}

void Station::SessionError(const std::string& text) {
  // A paused station has outputs on as well; it is stopped like a running one.
  const TMonitorState state = Monitor.State();
  if (state == msRunning || state == msPaused) Monitor.StopActionExecute();
  outputsUncertain_ = true;
  Tray.SetPicture(TrayLook::Error);
  Tray.SetHint(text);
  Views.Tray.ShowTrayIcon();
  Views.Status.ShowSimplePanel(text);
  const std::string title = Texts.Message(Msg::NetworkInitError);
  AddJournal(title, text);
  Monitor.SetState(msNoNetwork);
  Monitor.ChangeState();
  Views.Table.RepaintStateColumn(Monitor.TableState());
  Views.Questions.AskRetry(title + "\r\n" + text + "\r\n" + Texts.Message(Msg::RetryQuestion),
                           [this](bool retry) {
                             if (retry) StartSession();
                           });
}

void Station::SessionDeInit() {
  Monitor.SetState(msStopped);
}

void Station::UpdateStatusTexts() {
  const std::string adapter = Session.AdapterName();
  const std::string port = Session.PortName();
  const int count = TempLst.Count();
  Views.Status.SetPanelText(spAdapter, adapter);
  Views.Status.SetPanelText(spPort, port);
  Views.Status.SetPanelText(spSensorCount, Texts.Message(Msg::SensorCount, {int64_t{count}}));
  Views.Status.SetPanelText(spConvTime, ConvTimeText(TempLst));
  if (count == 0) {
    Tray.SetHint(Texts.Message(Msg::DriverPortNoSensors, {adapter, port}));
    Tray.SetPicture(TrayLook::NoSensors);
  } else {
    Tray.SetHint(Texts.Message(Msg::DriverPortSensors, {adapter, port, int64_t{count}}));
    Tray.SetPicture(TrayLook::Ready);
  }
}

void Station::OptionActionExecute() {
  Views.Questions.ShowOptions(Settings, FactsOfAll(TempLst), Monitor.State() != msRunning,
                              [this](EditedOptions edited) { TakeOptions(std::move(edited)); });
}

void Station::TakeOptions(EditedOptions edited) {
  Settings = std::move(edited.settings);
  if (edited.chart) PutOnChart(*edited.chart);
  ApplyOptions(edited.reconnect);
}

void Station::PutOnChart(const std::vector<std::string>& serials) {
  for (TSensorInfo* record : TempLst.List()) {
    const bool chosen = std::find(serials.begin(), serials.end(), record->SerialText) != serials.end();
    record->Params[prm::SeriesIndex] = chosen ? kSeriesPending : kSeriesNone;
  }
}

void Station::ApplyOptions(bool reconnect) {
  CheckSettings(Settings);
  // The port map is the one setting written at once: the command-line tool on this folder needs it too.
  if (host_.remapPorts) host_.remapPorts(PortsOf(Settings));
  Store.SavePorts(Settings);
  if (reconnect) {
    Monitor.StopActionExecute();
    Session.SetActive(false);
    Session.SetPortNum(Settings.General.PortNum);
    Session.SetPortType(DriverOfPortType(Settings.General.PortType));
    StartSession();
  }
  if (TempLst.GetTempFormat() != Settings.Measurement.TempFormat) {
    Views.Chart.ResetChartForUnit();
    TempLst.SetTempFormat(Settings.Measurement.TempFormat);
    Views.Table.CreateObjLst(FactsOfAll(TempLst), Monitor.TableState());
  }
  Views.Window.ApplyColours(Settings);
  Log.ApplySettings();
  ApplyMeasurementSettings();
  Sound.Loop = Settings.Sound.Loop;
  Views.Table.SensorsChanged(FactsOfAll(TempLst));
  Mqtt.Configure(Settings.Mqtt, Paths);
  Ow.Configure(Settings.OwServer);
  AddJournal(Texts.Message(Msg::SettingsChanged));
}

void Station::ManagerActionExecute() {
  if (!Actions.Enabled(ManagerAction)) return;
  Actions.SetEnabled(ManagerAction, false);
  Actions.SetEnabled(OptionAction, false);
  Actions.SetEnabled(StartAction, false);
  Views.Questions.ShowManager(Manager, [this] {
    Tables.Reserve(TempLst.Count());
    UpdateStatusTexts();
    Monitor.ChangeState();
  });
}

bool Station::Close(TCloseMode mode, std::vector<std::string>* problems) {
  if (mode == cmHideToTray) return false;
  if (closed_) return true;
  closed_ = true;
  auto problem = [problems](const std::string& what) {
    if (problems) problems->push_back(what);
  };
  Monitor.BeginClosing();
  Monitor.SetState(msStopped);
  Log.StopArchiving();
  AddJournal(mode == cmSessionEnd ? Texts.Message(Msg::SessionEnd) : Texts.Message(Msg::ProgramEnd));
  std::error_code ec;
  fs::create_directories(Paths.Data(), ec);
  if (!Journal.SaveToFile(Paths.Journal().string())) problem(Paths.Journal().string());

  Monitor.ReleaseAllOutputs();
  Mqtt.Stop();
  Ow.Stop();
  Sound.Silence();
  Session.OnError = nullptr;
  Session.SetActive(false);
  for (const std::string& file : SaveLists())
    problem(file);
  Settings.TrayIcon.Index = Tray.TraySensor();
  if (!Store.Save(Settings)) problem(Store.File().string());
  SetAutorun(Settings.Startup.StartupWin, host_.autostart);
  Monitor.SetState(msStopped);
  return true;
}

}  // namespace fw
