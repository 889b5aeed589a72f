#pragma once
// The main window's commands as widgets: the actions of the station's action table (captions, hints,
// shortcuts, pictures), the main menu groups, the toolbar, the sensor pop-up menu and the tray pop-up
// menu. Built once; TMainForm connects them to the station.

#include <array>

#include "station/SensorFlags.h"
#include "station/StationActions.h"

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QToolButton;

namespace fw {

struct MainMenus {
  std::array<QAction*, kActionCount> actions{};
  QAction* about = nullptr;
  // "Вид": table, status bar, chart, toolbar, in the order of the settings' View checks.
  std::array<QAction*, 4> viewItems{};
  // "Параметры": [sensors, alarm, log, sound][set, clear, invert].
  std::array<std::array<QAction*, 3>, 4> groupItems{};
  QMenu* langMenu = nullptr;
  QMenu* sensorPopup = nullptr;  // LegendPopup
  QAction* showThermo = nullptr;
  QAction* showSensStatus = nullptr;
  QMenu* trayPopup = nullptr;
  QToolBar* toolbar = nullptr;
  QToolButton* chartButton = nullptr;  // the toolbar's drop-down for saving and printing the chart

  QAction* Action(TStationAction action) const { return actions[action]; }
};

// The flag and the change of a "Параметры" item.
inline constexpr std::array<SensorFlag, 4> kGroupFlags{SensorFlag::Enabled, SensorFlag::Alarm,
                                                       SensorFlag::Log, SensorFlag::Sound};
inline constexpr std::array<GroupChange, 3> kGroupChanges{GroupChange::SetAll, GroupChange::ClearAll,
                                                          GroupChange::Invert};

MainMenus BuildMainMenus(QMainWindow& window);

}  // namespace fw
