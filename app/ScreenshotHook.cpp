#include "app/ScreenshotHook.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <iostream>
#include <tuple>

#include "app/AboutBox.h"
#include "app/ChartExport.h"
#include "app/EventForm.h"
#include "app/LiveChart.h"
#include "app/ThermoUnit.h"
#include "app/WSUnit1.h"
#include "log/LogArchive.h"
#include "ui/LogArcUnit.h"
#include "ui/LogFilterUnit1.h"
#include "ui/LogObjUnit1.h"
#include "ui/ManUnit.h"
#include "ui/OptionUnit.h"

namespace fw {
namespace {

void Save(QWidget& window, const QDir& folder, const char* name) {
  const QString path = folder.filePath(QString::fromLatin1(name) + ".png");
  if (!window.grab().save(path)) std::cerr << "frostwarden: cannot save " << path.toStdString() << '\n';
}

// The first sensor in alarm, else the first one.
const SensorReading* ThermoChoice(const std::vector<SensorReading>& readings) {
  for (const SensorReading& reading : readings)
    if (reading.value.alarm == atHigh || reading.value.alarm == atLow) return &reading;
  return readings.empty() ? nullptr : &readings.front();
}

// Every page of the options dialog, as the stopped station shows it.
void SaveOptionPages(TMainForm& form, const QDir& folder) {
  form.Front().EditOptions();
  TOptionForm& options = form.Options();
  // The cycle is still running the event loop's turn: the dialog lays itself out now, as exec() would.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  options.adjustSize();
  QTabWidget* pages = options.PageControl1();
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    const QString name = QStringLiteral("options-%1").arg(pages->widget(page)->objectName());
    Save(options, folder, name.toLatin1().constData());
  }
  options.reject();
}

// Shows the page of a node of a group of the manager's tree (the last for -1); null where the group has
// none, else the device.
const TSensorInfo* ShowNode(TManagerForm& manager, int group, int index) {
  QTreeWidgetItem* parent = manager.SensView()->topLevelItem(group);
  const int count = parent ? parent->childCount() : 0;
  if (count == 0 || index >= count) return nullptr;
  manager.SensView()->setCurrentItem(parent->child(index < 0 ? count - 1 : index));
  return manager.Selected();
}

// Each page of the sensor manager: a thermometer on both tabs, the first switch, the last port.
void TakeManager(TMainForm& form, const QDir& folder) {
  form.Front().ManageSensors();
  TManagerForm& manager = form.Manager();
  Save(manager, folder, "manager");
  const std::tuple<int, int, const char*> pages[] = {
      {0, 0, "manager-thermometer"}, {1, 0, "manager-switch"}, {2, -1, "manager-port"}};
  for (const auto& [group, index, name] : pages)
    if (ShowNode(manager, group, index)) Save(manager, folder, name);
  // The alarm tab of a thermometer that drives an output, if one does.
  int alarmed = 0;
  for (int i = 0; const TSensorInfo* sensor = ShowNode(manager, 0, i); ++i)
    if (sensor->Params[prm::MaxAction] > 0 || sensor->Params[prm::MinAction] > 0) alarmed = i;
  if (ShowNode(manager, 0, alarmed)) {
    manager.Pages().thermometer.tabs->setCurrentIndex(1);
    Save(manager, folder, "manager-alarm");
  }
  manager.reject();
}

// The log viewer on the log the cycles wrote, its filter dialog, and the archive browser on an archive of it.
void TakeLogWindows(TMainForm& form, const QDir& folder) {
  form.Front().ViewLog();
  TLogObjForm& viewer = form.LogViewer();
  viewer.resize(820, 520);
  Save(viewer, folder, "log-viewer");
  viewer.FilterForm().show();
  Save(viewer.FilterForm(), folder, "log-filter");
  viewer.FilterForm().reject();
  const TDSLog& shown = viewer.Log();
  const std::filesystem::path log(shown.GetFileName());
  const std::filesystem::path archive = log.parent_path() / "Archive" / (log.stem().string() + ".a001");
  std::filesystem::create_directories(archive.parent_path());
  TBackupFile packer;
  MakeLogArchiver(packer);
  PackLogArchive(packer, {shown.GetFileName()}, archive.string(), clMax, shown.Count());
  TLogArcForm& browser = viewer.ArcForm();
  browser.show();
  browser.ArcView()->setCurrentRow(0);
  browser.ArcViewChange();
  Save(browser, folder, "log-archives");
  browser.reject();
  viewer.reject();
}

void TakeAll(TMainForm& form, const QDir& folder, const std::vector<SensorReading>& readings) {
  form.Chart().Refresh();
  Save(form, folder, "main");
  if (const SensorReading* reading = ThermoChoice(readings)) form.ShowThermo(*reading);
  Save(form.Thermo(), folder, "thermometer");
  form.Events().show();
  Save(form.Events(), folder, "journal");
  form.AboutActionExecute();
  if (auto* about = form.findChild<TAboutBox*>()) {
    Save(*about, folder, "about");
    about->reject();
  }
  QPrinter printer;
  const auto preview = ChartPrinter::Preview(printer, form.Chart(), &form);
  preview->resize(900, 700);
  preview->show();
  Save(*preview, folder, "print-preview");
  form.Menus().Action(StopAction)->trigger();
  Save(form, folder, "main-stopped");
  SaveOptionPages(form, folder);
  TakeManager(form, folder);
  TakeLogWindows(form, folder);
}

}  // namespace

bool ScreenshotsWanted() {
  return !qEnvironmentVariableIsEmpty("FROSTWARDEN_SCREENSHOTS");
}

void InstallScreenshotHook(TMainForm& form) {
  const QString target = qEnvironmentVariable("FROSTWARDEN_SCREENSHOTS");
  if (target.isEmpty()) return;
  const QDir folder(target);
  QDir().mkpath(target);
  const int cycles = qEnvironmentVariableIntValue("FROSTWARDEN_SCREENSHOT_CYCLES");
  form.Front().OnCycleEnd([&form, folder, wanted = cycles > 0 ? cycles : 4,
                           done = 0](const std::vector<SensorReading>& readings) mutable {
    if (++done != wanted) return;
    TakeAll(form, folder, readings);
    form.ExitActionExecute();
  });
  // Monitoring starts as soon as the station allows it (the session start yields to the event loop, so a
  // command posted earlier would find Start still disabled), and between two bus calls.
  QAction* start = form.Menus().Action(StartAction);
  QObject::connect(
      start, &QAction::enabledChanged, &form,
      [&form, start](bool enabled) {
        if (!enabled) return;
        auto* poll = new QTimer(&form);
        QObject::connect(poll, &QTimer::timeout, &form, [&form, start, poll] {
          if (form.BusCallInProgress()) return;
          poll->stop();
          poll->deleteLater();
          start->trigger();
        });
        poll->start(1);
      },
      Qt::SingleShotConnection);
}

}  // namespace fw
