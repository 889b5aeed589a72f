#include "app/WSUnit1.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <iostream>

#include "app/AboutBox.h"
#include "app/Balloon.h"
#include "app/EventForm.h"
#include "app/HelpWindow.h"
#include "app/ImageList.h"
#include "app/LiveChart.h"
#include "app/QtSoundPlayer.h"
#include "app/SensorTable.h"
#include "app/StatusPanels.h"
#include "app/ThermoUnit.h"
#include "app/TrayPresence.h"
#include "station/LanguageTraits.h"
#include "station/MainFormTexts.h"
#include "station/ManagerTexts.h"
#include "station/Messages.h"
#include "station/WindowSettings.h"
#include "station/WindowTexts.h"
#include "ui/Colors.h"
#include "ui/LogObjUnit1.h"
#include "ui/ManUnit.h"
#include "ui/Notice.h"
#include "ui/OptionUnit.h"
#include "ui/WindowTranslator.h"

namespace fw {
namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

TCloseMode CloseModeOf(const StationSettings& settings) {
  return settings.Startup.MinToClose ? cmHideToTray : cmExit;
}

}  // namespace

TMainForm::TMainForm(StationHost host, SoundPlayer& player, QWidget* parent)
    : TMainForm(std::move(host), nullptr, player, parent) {}

TMainForm::TMainForm(StationHost host, EventPump& pump, SoundPlayer& player, QWidget* parent)
    : TMainForm(std::move(host), &pump, player, parent) {}

TMainForm::TMainForm(StationHost host, EventPump* pump, SoundPlayer& player, QWidget* parent)
    : QMainWindow(parent),
      store_(host.paths),
      clock_(host.clock),
      busWait_(std::make_unique<QtBusWait>(*this)),
      boundPlayer_(player),
      menus_(BuildMainMenus(*this)),
      splitter_(new QSplitter(Qt::Vertical, this)),
      tableModel_(new SensorTableModel(this)),
      table_(new SensorTable(tableModel_, splitter_)),
      chart_(new LiveChart(splitter_)),
      status_(new StatusPanels(statusBar())),
      tray_(new TrayPresence(this, menus_.trayPopup)),
      thermo_(new TThermoForm(this)) {
  setObjectName("MainForm");
  setWindowTitle(QApplication::applicationName());
  setMinimumSize(640, 400);
  resize(900, 600);
  splitter_->setObjectName("Splitter1");
  splitter_->setHandleWidth(4);
  splitter_->setChildrenCollapsible(false);
  setCentralWidget(splitter_);
  help_ = new HelpWindow(this);
  if (host.driver) host.driver = std::make_unique<BusThreadDriver>(std::move(host.driver), *busWait_);
  station_ = pump ? std::make_unique<StationFront>(std::move(host), *pump, StationViews::Of(boundViews_),
                                                   boundPlayer_)
                  : std::make_unique<StationFront>(std::move(host), boundViews_, boundPlayer_, here_);
  events_ = new TEventForm(
      texts_, [this] { station_->ClearJournal(); }, this);
  manager_ = new TManagerForm(texts_, this);
  manager_->ShowHelp = [this](int topic) { ShowHelp(topic); };
  logObj_ = new TLogObjForm(
      station_->LogViewer(), texts_, [](int number) { return Picture(PictureList::Thermo, number); }, this);
  logObj_->ShowHelp = [this](int topic) { ShowHelp(topic); };
  optionsPlayer_ = std::make_unique<QtSoundPlayer>();
  options_ = new TOptionForm(
      editedSettings_, [this] { return state_; }, *optionsPlayer_, texts_, this);
  options_->Warning = [this](const QString& text) {
    ShowNotice(options_, QApplication::applicationName(), text);
  };
  options_->ShowHelp = [this](int topic) { ShowHelp(topic); };
  connect(options_, &QDialog::finished, this, [this] { TakeHelpBack(); });
  ConnectCommands();
  ConnectViews();
}

TMainForm::~TMainForm() {
  busWait_->StopPumping();  // no event may reach a window going away
  delete logObj_;           // it answers the station's log events, so it goes first
  station_.reset();         // before the pieces it shows itself on
}

void TMainForm::Open() {
  station_->Open();
}

void TMainForm::ConnectCommands() {
  auto on = [this](TStationAction action, auto handler) {
    connect(menus_.Action(action), &QAction::triggered, this, handler);
  };
  on(StartAction, [this] { station_->Start(); });
  on(PauseAction, [this] { station_->Pause(); });
  on(StopAction, [this] { station_->Stop(); });
  on(NoSoundAction, [this] { station_->Silence(); });
  on(OptionAction, [this] { station_->EditOptions(); });
  on(ManagerAction, [this] { station_->ManageSensors(); });
  on(SavePicChart, [this] { SavePicChartAccept(); });
  on(PrintChart, [this] { printer_.PrintChartExecute(this, *chart_); });
  on(LogObjAction, [this] { station_->ViewLog(); });
  on(EventAction, [this] {
    events_->show();
    events_->raise();
  });
  on(ExitAction, [this] { ExitActionExecute(); });
  on(HelpContents1, [this] { ShowHelp(kHelpContents); });
  on(SensorOnAction, [this] { station_->SensorOnActionExecute(popupSensor_); });
  on(AlarmOnAction, [this] { station_->AlarmOnActionExecute(popupSensor_); });
  on(LogOnAction, [this] { station_->LogOnActionExecute(popupSensor_); });
  on(SoundOnAction, [this] { station_->SoundOnActionExecute(popupSensor_); });
  on(TrayOnAction, [this] { station_->TrayOnActionExecute(popupSensor_); });
  for (size_t flag = 0; flag < kGroupFlags.size(); ++flag)
    for (size_t change = 0; change < kGroupChanges.size(); ++change)
      connect(menus_.groupItems[flag][change], &QAction::triggered, this,
              [this, flag, change] { station_->ChangeAll(kGroupFlags[flag], kGroupChanges[change]); });
  for (size_t i = 0; i < menus_.viewItems.size(); ++i)
    connect(menus_.viewItems[i], &QAction::triggered, this,
            [this, i](bool checked) { station_->ShowView(i, checked); });
  connect(menus_.about, &QAction::triggered, this, &TMainForm::AboutActionExecute);
  connect(menus_.showThermo, &QAction::triggered, this, &TMainForm::ShowThermoClick);
  connect(menus_.showSensStatus, &QAction::triggered, this, &TMainForm::ShowSensStatusClick);
}

void TMainForm::ConnectViews() {
  tableModel_->SetTextLookup(texts_.AsLookup());
  tableModel_->SetSeriesColours([this](const std::string& serial) { return chart_->SeriesColour(serial); });
  chart_->SetTextLookup(texts_.AsLookup());
  chart_->SetClock(clock_);
  thermo_->SetTextLookup(texts_.AsLookup());
  thermo_->SetScaleSource([this] { return store_.Thermo(); });
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(table_, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    LegendPopupPopup(rows.isEmpty() ? popupSensor_ : rows.first().row(), table_->viewport()->mapToGlobal(at));
  });
  chart_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(chart_, &QWidget::customContextMenuRequested, this,
          [this](QPoint at) { menus_.trayPopup->popup(chart_->mapToGlobal(at)); });
  connect(chart_, &LiveChart::legendClicked, this, [this](const QString& title, QPoint at) {
    setWindowTitle(title);
    LegendPopupPopup(tableModel_->RowNamed(title.toStdString()), at);
  });
  connect(chart_, &LiveChart::seriesChanged, this, [this](const QString& serial) {
    tableModel_->RepaintCell(tableModel_->RowOfSerial(serial.toStdString()), SensorTableModel::colChart);
  });
  connect(splitter_, &QSplitter::splitterMoved, this,
          [this](int position) { station_->KeepSplitter(position); });
  connect(thermo_, &TThermoForm::scaleStored, this, [this](int maximum, int minimum) {
    store_.Save(ThermoScale{minimum, maximum});
  });
  connect(thermo_, &TThermoForm::closedByOperator, this, [this](const QString& serial) {
    station_->StopShowingIn(tableModel_->RowOfSerial(serial.toStdString()), vfThermo);
  });
  connect(tray_, &TrayPresence::middleClicked, this, &TMainForm::TrIconClick);
  tray_->AddCompanion(thermo_, [this] { return state_ == msRunning || state_ == msPaused; });
}

void TMainForm::LanguageChosen(const Languages& languages) {
  langs_ = languages;
  Translate();
  PMAfterAllTranslate();
}

void TMainForm::SettingsRead(const StationSettings& settings) {
  closeMode_ = CloseModeOf(settings);
  BuildLanguageMenu();
  RestorePlacement();
  table_->SetColumnWidths(settings.ColumnWidths);
  thermo_->TakeScale();
  for (size_t i = 0; i < menus_.viewItems.size(); ++i)
    menus_.viewItems[i]->setChecked(settings.View[i]);
}

void TMainForm::BuildLanguageMenu() {
  QMenu* menu = menus_.langMenu;
  menu->clear();
  const Languages& langs = langs_;
  auto* group = new QActionGroup(menu);
  for (size_t i = 0; i < langs.List().size(); ++i) {
    QAction* item = menu->addAction(Q(langs.List()[i].name));
    item->setObjectName(QStringLiteral("Lang%1").arg(i));
    item->setCheckable(true);
    item->setChecked(static_cast<int>(i) == langs.Current());
    group->addAction(item);
    connect(item, &QAction::triggered, this, [this, i] { LangClick(static_cast<int>(i)); });
  }
  menu->setEnabled(!langs.List().empty());
  chart_->SetPlainTitle();
}

void TMainForm::Translate() {
  TranslateWindow(*this, kMainFormTexts, texts_);
  TranslateWindow(*this, ActionTexts(), texts_);
  TranslateWindow(*this, std::span(&kMainLogOptCaption, 1), texts_);
  TranslateWindow(*thermo_, kThermoFormTexts, texts_);
  TranslateWindow(*manager_, kManagerFormTexts, texts_);
  manager_->Translated();
  events_->Translate();
  options_->Translate();
  QStringList headers;
  for (const TextDefault& header : kObjLstHeaderTexts)
    headers << Q(texts_.Text(header));
  tableModel_->SetHeaderTexts(headers);
  const QString locale = Q(LanguageLocale(texts_));
  help_->SetLanguage(locale);
  toolkitTexts_.Use(locale);
}

void TMainForm::LangClick(int language) {
  station_->UseLanguage(language);
}

void TMainForm::PMAfterAllTranslate() {
  // The station composes its own texts anew; the chart's title is the window's.
  if (state_ == msRunning || state_ == msPaused)
    SetChartTitle();
  else
    chart_->SetPlainTitle();
}

void TMainForm::LegendPopupPopup(int sensor, QPoint at) {
  const int rows = tableModel_->rowCount();
  if (rows == 0) return;  // the menu belongs to the table only while it holds a sensor
  if (sensor >= 0 && sensor < rows) popupSensor_ = sensor;
  const SensorFacts* chosen = tableModel_->Sensor(popupSensor_);
  if (!chosen) return;
  const int32_t options = chosen->options;
  const int32_t flags = chosen->viewFlags;
  menus_.showSensStatus->setChecked(flags & vfStatusBar);
  menus_.showThermo->setChecked(flags & vfThermo);
  menus_.Action(AlarmOnAction)->setChecked(options & optAlarm);
  menus_.Action(SensorOnAction)->setChecked(chosen->enabled);
  menus_.Action(LogOnAction)->setChecked(options & optLog);
  menus_.Action(SoundOnAction)->setChecked(options & optSound);
  menus_.Action(TrayOnAction)->setChecked(traySensor_ == popupSensor_);
  menus_.sensorPopup->popup(at);
}

void TMainForm::ShowSensStatusClick() {
  SetPanelText(spEvent, {});
  station_->ShowOnlyIn(popupSensor_, vfStatusBar);
}

void TMainForm::ShowThermoClick() {
  const SensorFacts* chosen = tableModel_->Sensor(popupSensor_);
  if (!chosen) return;
  // The command shows the sensor there alone, or no sensor when it was shown already.
  const bool shown = !(chosen->viewFlags & vfThermo);
  SensorFacts facts = *chosen;
  station_->ShowOnlyIn(popupSensor_, vfThermo);
  if (!shown) {
    thermo_->hide();
    return;
  }
  const bool another = !thermo_->Sensor() || thermo_->Sensor()->serial != facts.serial;
  thermo_->SetSensor(facts);
  if ((thermo_->isHidden() || another) && state_ == msRunning) thermo_->show();
  if (const Reading* latest = LatestReading(popupSensor_))
    thermo_->ShowReading(latest->alarm, Shown(*latest));
}

void TMainForm::TrIconClick(QPoint at) {
  if (state_ != msRunning) return;
  const TTempFormat unit = tableModel_->Station().unit;
  std::vector<BalloonSensor> sensors;
  for (int i = 0; i < tableModel_->rowCount(); ++i) {
    const SensorFacts& facts = *tableModel_->Sensor(i);
    const Reading* latest = LatestReading(i);
    const Reading reading = latest ? *latest : Reading{};
    sensors.push_back({Q(facts.name), reading.alarm, Q(FormatTemperature(unit, 3, reading.InUnit(unit))),
                       Q(FormatTemperature(unit, 3, facts.high)), Q(FormatTemperature(unit, 3, facts.low))});
  }
  const QString now = Q(FormatDateTime("dd mmmm yyyy hh:nn:ss", clock_()));
  const TrayBalloon balloon = TrayBalloonText(tray_->Picture(), now, sensors,
                                              [this](Msg message) { return Q(texts_.Message(message)); });
  Balloon::Show(at, balloon.title, balloon.text, Balloon::Arrow::TopLeft, 5000);
}

void TMainForm::ExitActionExecute() {
  events_->hide();
  thermo_->hide();
  closeMode_ = cmExit;
  close();
}

void TMainForm::AboutActionExecute() {
  // Modal, but without a loop of its own: the station measures on behind it.
  auto* about = new TAboutBox(texts_, this);
  connect(about, &QDialog::finished, about, &QObject::deleteLater);
  about->setModal(true);
  about->show();
}

void TMainForm::QuerySessionEnd() {
  closeMode_ = cmSessionEnd;
  close();
}

void TMainForm::SavePicChartAccept() {
  SaveChartPictureDialog(this, *chart_, [this](const QString& path) {
    station_->AddJournal(texts_.Message(Msg::ChartSaved), path.toStdString());
  });
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (closeMode_ == cmHideToTray) {
    event->ignore();
    tray_->HideToTray();
    return;
  }
  busWait_->StopPumping();  // the close sequence ends the session with the window's loop standing
  options_->reject();       // an answer after the close would have no station to go to
  // The station takes the manager back, and the log viewer gives the log back, before it closes.
  if (manager_->isVisible()) manager_->reject();
  if (logObj_->isVisible()) logObj_->reject();
  SavePlacement();
  std::vector<std::string> problems;
  station_->Close(closeMode_, table_->ColumnWidths(), &problems);
  for (const std::string& file : problems)
    std::cerr << "frostwarden: could not save " << file << '\n';
  thermo_->hide();
  events_->hide();
  help_->hide();
  event->accept();
  emit closed();
}

void TMainForm::SavePlacement() {
  const QRect normal = normalGeometry();
  WindowPlacement placement{normal.left(), normal.top(), normal.right() + 1, normal.bottom() + 1,
                            isMaximized()   ? 2
                            : isMinimized() ? 1
                                            : 0};
  store_.Save(placement);
}

void TMainForm::RestorePlacement() {
  const QRect now = geometry();
  const WindowPlacement current{now.left(), now.top(), now.right() + 1, now.bottom() + 1, 0};
  const WindowPlacement placement = store_.Placement(current);
  const QRect wanted(QPoint(placement.Left, placement.Top),
                     QPoint(placement.Right - 1, placement.Bottom - 1));
  if (wanted.width() >= minimumWidth() && wanted.height() >= minimumHeight()) setGeometry(wanted);
  if (placement.WindowState == 2) setWindowState(Qt::WindowMaximized);
}

double TMainForm::Shown(const Reading& reading) const {
  return reading.InUnit(tableModel_->Station().unit);
}

void TMainForm::KeepReading(const SensorReading& reading) {
  if (reading.sensor < 0) return;
  const auto row = static_cast<size_t>(reading.sensor);
  if (row >= readings_.size()) readings_.resize(row + 1);
  readings_[row] = reading.value;
}

const Reading* TMainForm::LatestReading(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= readings_.size() || !readings_[static_cast<size_t>(row)])
    return nullptr;
  return &*readings_[static_cast<size_t>(row)];
}

TableStation TMainForm::TableState(const StationState& station) const {
  TableStation state = tableModel_->Station();
  state.drawing = station.drawing;
  state.sessionOpen = station.sessionOpen;
  state.running = station.running;
  state.unit = station.unit;
  return state;
}

// The view roles: each call goes to its piece.

void TMainForm::CreateObjLst(const std::vector<SensorFacts>& sensors, const StationState& station) {
  readings_.assign(sensors.size(), std::nullopt);
  chart_->SetUnit(station.unit);
  thermo_->SetUnit(station.unit);
  tableModel_->SetStation(TableState(station));
  tableModel_->CreateObjLst(sensors);
}

void TMainForm::UpdateRow(const SensorReading& reading, const StationState& station) {
  KeepReading(reading);
  tableModel_->SetStation(TableState(station));
  tableModel_->UpdateRow(reading.sensor, reading.facts, Shown(reading.value), reading.value.alarm);
}

void TMainForm::ResetShownReadings() {
  tableModel_->ResetShownReadings();
}

void TMainForm::SensorsChanged(const std::vector<SensorFacts>& sensors) {
  tableModel_->SensorsChanged(sensors);
}

void TMainForm::RepaintStateColumn(const StationState& station) {
  tableModel_->SetStation(TableState(station));
  tableModel_->RepaintColumn(SensorTableModel::colState);
}

void TMainForm::SensorChanged(int sensor, const SensorFacts& facts) {
  tableModel_->TempLstChange(sensor, facts);
}

void TMainForm::PrepareChart(TTempFormat unit, const StationSettings::ChartKeys& settings) {
  chart_->SetUnit(unit);
  ChartSettings options = settings;
  chart_->PrepareChart(options);
}

void TMainForm::ClearChart() {
  chart_->ClearChart();
}

void TMainForm::SetChartTitle() {
  chart_->SetChartTitle();
}

void TMainForm::AddChartPoint(const SensorReading& reading) {
  KeepReading(reading);
  if (!chart_->ChartShown()) return;
  chart_->AddChartPoint(reading.facts, reading.value.alarm, Shown(reading.value));
}

void TMainForm::ResetChartForUnit() {
  chart_->EmptySeries();
}

void TMainForm::ApplyColours(const StationSettings& s) {
  chart_->ApplyColours(s.Chart);
  thermo_->TakeScale();  // the options were applied: the stored scale may have changed
  table_->ApplyColours(ColorFromRef(s.Table.BGColor), ColorFromRef(s.Table.FixColor),
                       ColorFromRef(s.Table.FontColor), ColorFromRef(s.Table.FixFontColor));
  menus_.toolbar->setStyleSheet(
      QStringLiteral("QToolBar { background-color: %1; }").arg(ColorFromRef(s.Table.BGColor).name()));
  status_->ApplyColours(ColorFromRef(s.Status.BGColor), ColorFromRef(s.Status.FontColor),
                        ColorFromRef(s.Status.Progress));
}

void TMainForm::ApplyView(const StationSettings& settings) {
  const auto& view = settings.View;
  table_->setVisible(view[0]);
  statusBar()->setVisible(view[1]);
  chart_->setVisible(view[2]);
  chart_->SetChartShown(view[2]);
  menus_.toolbar->setVisible(view[3]);
  if (view[0] && view[2]) {
    const int top = settings.Splitter.Top;
    splitter_->setSizes({top, std::max(splitter_->height() - top, 1)});
  }
}

void TMainForm::ShowThermo(const SensorReading& reading) {
  if (!isVisible()) return;
  const bool another = !thermo_->Sensor() || thermo_->Sensor()->serial != reading.facts.serial;
  thermo_->SetSensor(reading.facts);
  if (thermo_->isHidden() || another) thermo_->show();
  thermo_->ShowReading(reading.value.alarm, Shown(reading.value));
}

void TMainForm::HideThermo() {
  thermo_->hide();
}

void TMainForm::SetTrayPicture(TrayLook look) {
  tray_->SetPicture(look);
}

void TMainForm::ShowTrayDigits(double value, int32_t colour) {
  tray_->ShowDigits(value, ColorFromRef(colour));
}

void TMainForm::SetTrayHint(const std::string& hint) {
  tray_->SetHint(Q(hint));
}

void TMainForm::ShowTrayIcon() {
  tray_->Show();
}

void TMainForm::TraySensorChosen(int sensor) {
  traySensor_ = sensor;
}

void TMainForm::SetPanelText(TStatusPanel panel, const std::string& text) {
  status_->SetText(panel, Q(text));
}

void TMainForm::ShowReadGauge(bool gauge, const std::string& hint) {
  status_->ShowReadGauge(gauge, Q(hint));
}

void TMainForm::SetReadGauge(int percent) {
  status_->SetReadGauge(percent);
}

void TMainForm::ShowSimplePanel(const std::string& text) {
  status_->ShowSimplePanel(Q(text));
}

void TMainForm::ShowPanels() {
  status_->ShowPanels();
}

void TMainForm::SetLed(LedState state) {
  status_->SetLed(LedPicture(state));
}

void TMainForm::MonitorStateChanged(TMonitorState state) {
  state_ = state;
}

void TMainForm::JournalChanged(const std::deque<EventEntry>& entries) {
  events_->EventLogChange(entries);
}

void TMainForm::SetMainWindowVisible(bool visible) {
  setVisible(visible);
}

void TMainForm::EnableMainWindow(bool enabled) {
  setEnabled(enabled);
}

void TMainForm::SetBusyCursor(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++busy_;
  } else if (busy_ > 0) {
    QApplication::restoreOverrideCursor();
    --busy_;
  }
}

void TMainForm::SetActionEnabled(TStationAction action, bool enabled) {
  menus_.Action(action)->setEnabled(enabled);
  if (action == SavePicChart) menus_.chartButton->setEnabled(enabled);
}

void TMainForm::NoSensorWarning(const std::string& text) {
  ShowQuestion(this, QApplication::applicationName(), Q(text), QMessageBox::Ok | QMessageBox::Help,
               [this](QMessageBox::StandardButton button) {
                 if (button == QMessageBox::Help) ShowHelp(kHelpNoSensors);
               });
}

void TMainForm::AskRetry(const std::string& text, std::function<void(bool)> answered) {
  ShowQuestion(this, QApplication::applicationName(), Q(text), QMessageBox::Ok | QMessageBox::Cancel,
               [this, answered = std::move(answered)](QMessageBox::StandardButton button) {
                 if (station_) answered(button == QMessageBox::Ok);  // not once the window is closing
               });
}

void TMainForm::ShowOptions(const StationSettings& current, const std::vector<SensorFacts>& sensors,
                            bool scaleEditable, std::function<void(EditedOptions)> accepted) {
  if (options_->isVisible()) return;  // asked again from the tray menu while open
  editedSettings_ = current;
  options_->SetSensors(sensors);
  options_->Open(scaleEditable, [this, accepted = std::move(accepted)](bool reconnect) {
    closeMode_ = CloseModeOf(editedSettings_);
    accepted(EditedOptions{editedSettings_, reconnect, options_->ChartChoice()});
  });
}

void TMainForm::ShowManager(SensorManager& manager, std::function<void()> closed) {
  // The station takes its banks back once the operator closes it.
  manager_->Open(manager, [this, closed = std::move(closed)] {
    TakeHelpBack();
    closed();
  });
}

void TMainForm::ShowLogViewer(const LogViewing& viewing, std::function<void()> closed) {
  logObj_->Open(viewing, [this, closed = std::move(closed)] {
    TakeHelpBack();
    closed();
  });
}

void TMainForm::ShowHelp(int topic) {
  // Over a modal dialog the help must be a window of the dialog's own, or the dialog would block it.
  if (QWidget* dialog = QApplication::activeModalWidget(); dialog && help_->parentWidget() != dialog)
    help_->setParent(dialog, Qt::Window);
  help_->ShowTopic(topic);
}

void TMainForm::TakeHelpBack() {
  if (help_->parentWidget() == this) return;
  const bool shown = help_->isVisible();  // the help a dialog opened outlives it
  help_->setParent(this, Qt::Window);
  help_->setVisible(shown);
}

}  // namespace fw
