#include "app/ScreenshotHook.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>
#include <iostream>

#include "app/AboutBox.h"
#include "app/ChartExport.h"
#include "app/EventForm.h"
#include "app/LiveChart.h"
#include "app/ThermoUnit.h"
#include "app/WSUnit1.h"
#include "log/LogArchive.h"
#include "station/Station.h"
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
int ThermoChoice(Station& station) {
  for (int i = 0; i < station.TempLst.Count(); ++i)
    if (const TAlarmType state = station.Monitor.Reading(i).value.alarm; state == atHigh || state == atLow)
      return i;
  return 0;
}

// Every page of the options dialog; only a stopped station shows more than the first.
void SaveOptionPages(TMainForm& form, const QDir& folder) {
  TOptionForm& options = form.Options();
  options.SetSensors(FactsOfAll(form.Core().TempLst));
  options.FormShow();
  options.show();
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

// Each page of the sensor manager: a thermometer on both tabs, the first switch, the last port.
void TakeManager(TMainForm& form, const QDir& folder) {
  Station& station = form.Core();
  TManagerForm& manager = form.Manager();
  manager.Open(station.Manager, [] {});
  Save(manager, folder, "manager");
  const std::pair<TSensorInfo*, const char*> pages[] = {
      {station.TempLst.Items(0), "manager-thermometer"},
      {station.SwLst.Items(0), "manager-switch"},
      {station.PortList.Items(station.PortList.Count() - 1), "manager-port"}};
  for (const auto& [record, name] : pages) {
    if (!record) continue;
    manager.Select(record);
    Save(manager, folder, name);
  }
  // The alarm tab of a thermometer that drives an output, if one does.
  TSensorInfo* alarmed = station.TempLst.Items(0);
  for (TSensorInfo* sensor : station.TempLst.List())
    if (sensor->Params[prm::MaxAction] > 0 || sensor->Params[prm::MinAction] > 0) alarmed = sensor;
  if (alarmed) {
    manager.Select(alarmed);
    manager.Pages().thermometer.tabs->setCurrentIndex(1);
    Save(manager, folder, "manager-alarm");
  }
  manager.reject();
}

// The log viewer on the log the cycles wrote, its filter dialog, and the archive browser on an archive of it.
void TakeLogWindows(TMainForm& form, const QDir& folder) {
  Station& station = form.Core();
  TLogObjForm& viewer = form.LogViewer();
  viewer.FormShow(station.BeginLogViewing());
  viewer.resize(820, 520);
  viewer.show();
  Save(viewer, folder, "log-viewer");
  viewer.FilterForm().show();
  Save(viewer.FilterForm(), folder, "log-filter");
  viewer.FilterForm().reject();
  const TDSLog& shown = viewer.Log();
  const std::filesystem::path archive =
      station.Paths.Logs() / "Archive" /
      (std::filesystem::path(shown.GetFileName()).stem().string() + ".a001");
  std::filesystem::create_directories(archive.parent_path());
  TBackupFile packer;
  MakeLogArchiver(packer);
  PackLogArchive(packer, {shown.GetFileName()}, archive.string(), station.Log.CompressionLevel(),
                 shown.Count());
  TLogArcForm& browser = viewer.ArcForm();
  browser.show();
  browser.ArcView()->setCurrentRow(0);
  browser.ArcViewChange();
  Save(browser, folder, "log-archives");
  browser.reject();
  viewer.hide();
  viewer.FormClose();
  station.EndLogViewing();
}

void TakeAll(TMainForm& form, const QDir& folder) {
  Station& station = form.Core();
  form.Chart().Refresh();
  Save(form, folder, "main");
  const int sensor = ThermoChoice(station);
  form.ShowThermo(station.Monitor.Reading(sensor));
  Save(form.Thermo(), folder, "thermometer");
  form.Events().show();
  Save(form.Events(), folder, "journal");
  TAboutBox about(station.Texts, &form);
  about.show();
  Save(about, folder, "about");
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

void InstallScreenshotHook(TMainForm& form) {
  const QString target = qEnvironmentVariable("FROSTWARDEN_SCREENSHOTS");
  if (target.isEmpty()) return;
  const QDir folder(target);
  QDir().mkpath(target);
  const int cycles = qEnvironmentVariableIntValue("FROSTWARDEN_SCREENSHOT_CYCLES");
  form.Core().Monitor.OnCycleEnd = [&form, folder, wanted = cycles > 0 ? cycles : 4,
                                    done = 0](const std::vector<SensorReading>&) mutable {
    if (++done != wanted) return;
    TakeAll(form, folder);
    form.ExitActionExecute();
  };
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
