#pragma once
// The two picture lists of the window, by the numbers the station uses: the shared list (status, option,
// action, tray and activity-light pictures; TMainForm's actions, status bar and tray take it) and the
// thermometer list (eight states; the table's state cells and the thermometer window take it).

#include <QIcon>
#include <QPoint>

#include "station/StationView.h"

class QPainter;

namespace fw {

// Shared image list.
namespace img {
inline constexpr int StatusNormal = 0;
inline constexpr int StatusError = 1;
inline constexpr int TrayReady = 2;  // ready with sensors, or stopped
inline constexpr int TrayMonitoring = 3;
inline constexpr int TrayPaused = 4;
inline constexpr int LedStopped = 5;
inline constexpr int LedReading = 6;
inline constexpr int LedPaused = 7;
inline constexpr int ActionStart = 8;
inline constexpr int ActionPause = 9;
inline constexpr int OptionAlarm = 10;
inline constexpr int ActionStop = 11;
inline constexpr int OptionLog = 12;
inline constexpr int ActionMute = 13;
inline constexpr int ActionOptions = 14;
inline constexpr int ActionManager = 15;
inline constexpr int OptionSound = 16;
inline constexpr int ActionLogFile = 17;
inline constexpr int ActionEvents = 18;
inline constexpr int ActionSaveChart = 19;
inline constexpr int ActionPrint = 20;
inline constexpr int ActionAbout = 21;
inline constexpr int ActionHelp = 22;
inline constexpr int TrayHigh = 23;
inline constexpr int TrayLow = 24;
inline constexpr int LowActionPort = 25;
inline constexpr int HighActionPort = 26;
inline constexpr int LowActionSwitch = 27;
inline constexpr int HighActionSwitch = 28;
inline constexpr int LedConverting = 29;
inline constexpr int ActionExit = 30;
inline constexpr int Count = 31;
}  // namespace img

// Thermometer picture list.
namespace thermo {
inline constexpr int Thermometer = 0;
inline constexpr int AboveZero = 1;
inline constexpr int BelowZero = 2;
inline constexpr int AboveHigh = 3;
inline constexpr int BelowLow = 4;
inline constexpr int Off = 5;
inline constexpr int Error = 6;
inline constexpr int Zero = 7;
inline constexpr int Count = 8;
}  // namespace thermo

enum class PictureList { Shared, Thermo };

// The shared list's pictures of the status light and of the tray's states; -1 for the tray's digits.
int LedPicture(LedState state);
int TrayPicture(TrayLook look);

// A null icon for a number outside the list. Icons are vector pictures: sharp at any size and ratio.
QIcon Picture(PictureList list, int number);
// Draws a 16 x 16 picture with its top left corner at `at`; nothing for a number outside the list.
void DrawPicture(QPainter& painter, PictureList list, int number, QPoint at);

}  // namespace fw
