#pragma once
// Pictures of the station's windows for a look at them without a screen (scripts/screenshot.sh): with
// FROSTWARDEN_SCREENSHOTS set to a folder, the program starts monitoring, and after
// FROSTWARDEN_SCREENSHOT_CYCLES cycles (default 4) saves the main window, the thermometer window, the
// journal window, the about box, the main window after Stop, every page of the options dialog and each page
// of the sensor manager there as PNG files, then exits. It takes each picture right after the command that
// shows it, so its window runs the station on the window's own thread.

namespace fw {

class TMainForm;

bool ScreenshotsWanted();
void InstallScreenshotHook(TMainForm& form);

}  // namespace fw
