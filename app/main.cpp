// frostwarden: the station's window. One per user; a second start brings the first to the front.

#include <iostream>
#include <memory>

#include "app/ClockChangeWatcher.h"
#include "app/QtSoundPlayer.h"
#include "app/ScreenshotHook.h"
#include "app/SingleInstance.h"
#include "app/SoundCardSpeaker.h"
#include "app/StationApplication.h"
#include "app/TrayPresence.h"
#include "app/WSUnit1.h"
#include "devices/PcSpeakerDevice.h"
#include "station/StationHardware.h"
#include "ui/QtEventPump.h"

int main(int argc, char** argv) {
  fw::StationApplication app(argc, argv);

  fw::SingleInstance instance;
  if (!instance.Claim()) return 0;

  fw::StationPaths paths;
  try {
    paths = fw::LocateStation();
  } catch (const std::exception& error) {
    std::cerr << "frostwarden: cannot use the station folder: " << error.what() << '\n';
    return 1;
  }
  fw::QtSoundPlayer player;
  fw::QtEventPump pump;  // the window's own, for the screenshots' station
  const auto window = fw::ScreenshotsWanted()
                          ? std::make_unique<fw::TMainForm>(fw::MachineHost(paths), pump, player)
                          : std::make_unique<fw::TMainForm>(fw::MachineHost(paths), player);
  fw::TMainForm& form = *window;
  if (auto speaker = fw::PcSpeakerDevice::Open())
    form.Front().SetSpeaker(std::move(speaker));
  else
    form.Front().SetSpeaker(std::make_unique<fw::SoundCardSpeaker>());

  QObject::connect(&instance, &fw::SingleInstance::raiseRequested, &form,
                   [&form] { form.Tray().BringBack(); });
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &form, [&form] { form.QuerySessionEnd(); });
  fw::ClockChangeWatcher clock;
  QObject::connect(&clock, &fw::ClockChangeWatcher::clockChanged, &form,
                   [&form] { form.Front().ClockChanged(); });

  // The station starts once the event loop runs, so a question it asks at its start-up has a loop to wait
  // in; the close that ends it ends the program.
  QMetaObject::invokeMethod(
      &form, [&form] { form.Open(); }, Qt::QueuedConnection);
  fw::InstallScreenshotHook(form);
  QObject::connect(&form, &fw::TMainForm::closed, &app, &QApplication::quit);
  return app.exec();
}
