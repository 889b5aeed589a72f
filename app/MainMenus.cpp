/*
 * Builds the main window's actions, menu bar, toolbar and pop-up menus and returns pointers to the
 * parts that are needed later. The actions are made first, one for each TStationAction, and the
 * same objects are then placed in several menus and the toolbar, so enabling or checking an action
 * once shows everywhere. Nothing is connected here, and apart from the tray menu's title no
 * captions are set; objects get names instead. All objects belong to the window, directly or
 * through a parent, so the returned pointers must not be used after it is gone.
 */
#include "app/MainMenus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "app/ImageList.h"

namespace fw {
namespace {

// Indexed by TStationAction, so the entries must keep the order of its values; -1 means no
// picture. An entry left out at the end would become 0, which Named takes as a real picture
// number.
constexpr std::array<int, kActionCount> kActionPictures{img::ActionStart,
                                                        img::ActionPause,
                                                        img::ActionStop,
                                                        img::ActionMute,
                                                        img::ActionOptions,
                                                        img::ActionManager,
                                                        img::ActionSaveChart,
                                                        img::ActionPrint,
                                                        img::ActionLogFile,
                                                        img::ActionEvents,
                                                        img::ActionExit,
                                                        img::ActionHelp,
                                                        -1,
                                                        img::OptionAlarm,
                                                        img::OptionLog,
                                                        img::OptionSound,
                                                        -1};

// The window owns the action. A negative picture number leaves it without an icon.
QAction* Named(QMainWindow& window, const char* name, int picture = -1) {
  auto* action = new QAction(&window);
  action->setObjectName(name);
  if (picture >= 0) action->setIcon(Picture(PictureList::Shared, picture));
  return action;
}

// The parent must be given here because QMenu::addMenu and QMenuBar::addMenu do not take ownership
// of a menu passed to them. The new menu is not yet shown in its parent.
QMenu* Menu(QWidget* parent, const char* name) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(name);
  return menu;
}

// Adds a submenu of three items and stores them in row `group` of groupItems, in the order all on,
// all off, invert. AlarmInvert, for example, lands in groupItems[1][2].
void AddGroupMenu(QMainWindow& window, QMenu* params, MainMenus& menus, int group, const char* menuName,
                  const std::array<const char*, 3>& itemNames) {
  QMenu* menu = Menu(params, menuName);
  params->addMenu(menu);
  for (size_t change = 0; change < 3; ++change) {
    QAction* item = Named(window, itemNames[change]);
    menu->addAction(item);
    menus.groupItems[static_cast<size_t>(group)][change] = item;
  }
}

}  // namespace

MainMenus BuildMainMenus(QMainWindow& window) {
  MainMenus menus;
  // Relies on the TStationAction values running from 0 to kActionCount - 1 without gaps, as the
  // number is both cast to the enum and used as the index.
  for (int a = 0; a < kActionCount; ++a) {
    const StationActionInfo& info = ActionInfo(TStationAction(a));
    // Named takes a C string, so the characters of info.name must end in a zero.
    QAction* action = Named(window, info.name.data(), kActionPictures[static_cast<size_t>(a)]);
    if (!info.shortcut.empty()) action->setShortcut(QKeySequence(QString::fromUtf8(info.shortcut)));
    action->setEnabled(info.enabledAtStart);
    window.addAction(action);  // shortcuts work with the menu bar or toolbar hidden
    menus.actions[static_cast<size_t>(a)] = action;
  }
  // These five are switches that can show a tick; the other station actions are plain commands.
  for (TStationAction option : {SensorOnAction, AlarmOnAction, LogOnAction, SoundOnAction, TrayOnAction})
    menus.actions[option]->setCheckable(true);
  // About is no TStationAction: it has its own member and gets no shortcut or start state from the
  // table.
  menus.about = Named(window, "AboutAction", img::ActionAbout);
  // Captures the local `menus` by reference, so it must not be kept beyond this function.
  auto act = [&menus](TStationAction a) { return menus.actions[a]; };

  QMenuBar* bar = window.menuBar();
  // The top menus are created and filled first; the loop over them further down puts them on the
  // bar and sets their order from left to right.
  QMenu* file = Menu(bar, "FileItem");
  file->addActions({act(SavePicChart), act(PrintChart)});
  file->addSeparator();
  file->addActions({act(EventAction), act(LogObjAction)});
  file->addSeparator();
  file->addAction(act(ExitAction));
  QMenu* control = Menu(bar, "ControlItem");
  control->addActions({act(StartAction), act(PauseAction), act(StopAction), act(NoSoundAction)});
  control->addSeparator();
  control->addActions({act(OptionAction), act(ManagerAction)});
  QMenu* params = Menu(bar, "ParamItem");
  // The numbers 0 to 3 are the rows of groupItems: sensor, alarm, log and sound. Code that reads
  // the rows depends on them.
  AddGroupMenu(window, params, menus, 0, "SensOpt", {"SensOnAll", "SensOffAll", "SensInvert"});
  AddGroupMenu(window, params, menus, 1, "AlarmOpt", {"AlarmOnAll", "AlarmOffAll", "AlarmInvert"});
  AddGroupMenu(window, params, menus, 2, "LogOpt", {"LogOnAll", "LogOffAll", "LogInvert"});
  AddGroupMenu(window, params, menus, 3, "SoundOpt", {"SoundOnAll", "SoundOffAll", "SoundInvert"});
  QMenu* view = Menu(bar, "ViewItem");
  // The position in this list is the index in viewItems: 0 table, 1 status, 2 chart, 3 toolbar.
  const std::array<const char*, 4> viewNames{"TableItem", "StatusItem", "ChartItem", "ToolbarItem"};
  for (size_t i = 0; i < viewNames.size(); ++i) {
    menus.viewItems[i] = Named(window, viewNames[i]);
    menus.viewItems[i]->setCheckable(true);
    view->addAction(menus.viewItems[i]);
  }
  // Left empty here; its items have to be added through the returned pointer.
  menus.langMenu = Menu(bar, "LangItem");
  QMenu* help = Menu(bar, "HelpItem");
  help->addActions({act(HelpContents1), menus.about});
  for (QMenu* menu : {file, control, params, view, menus.langMenu, help})
    bar->addMenu(menu);

  menus.toolbar = window.addToolBar(QString());
  menus.toolbar->setObjectName("ToolBar1");
  menus.toolbar->setMovable(false);
  menus.toolbar->setIconSize(QSize(16, 16));
  menus.toolbar->addActions({act(StartAction), act(PauseAction), act(StopAction), act(NoSoundAction)});
  menus.toolbar->addSeparator();
  menus.toolbar->addActions({act(OptionAction), act(ManagerAction), act(LogObjAction), act(EventAction)});
  // Holds the same two chart actions as the file menu. The window owns it, since the tool button
  // does not take ownership of its menu.
  QMenu* chartMenu = Menu(&window, "ChartPopup");
  chartMenu->addActions({act(SavePicChart), act(PrintChart)});
  menus.chartButton = new QToolButton(menus.toolbar);
  menus.chartButton->setObjectName("ChartBtn");
  menus.chartButton->setIcon(Picture(PictureList::Shared, img::ActionSaveChart));
  menus.chartButton->setMenu(chartMenu);
  // A press opens the menu at once; the button has no command of its own, although it shows the
  // save picture.
  menus.chartButton->setPopupMode(QToolButton::InstantPopup);
  menus.toolbar->addWidget(menus.chartButton);
  menus.toolbar->addSeparator();
  menus.toolbar->addActions({menus.about, act(HelpContents1)});
  menus.toolbar->addSeparator();
  menus.toolbar->addAction(act(ExitAction));

  // The one menu here that offers the five switches. Its two Show items are separate checkable
  // actions outside the `actions` array, so they are returned in members of their own.
  menus.sensorPopup = Menu(&window, "LegendPopup");
  menus.showThermo = Named(window, "ShowThermo");
  menus.showSensStatus = Named(window, "ShowSensStatus");
  for (QAction* item : {menus.showThermo, menus.showSensStatus})
    item->setCheckable(true);
  menus.sensorPopup->addActions({menus.showThermo, menus.showSensStatus});
  menus.sensorPopup->addSeparator();
  menus.sensorPopup->addAction(act(SensorOnAction));
  menus.sensorPopup->addSeparator();
  menus.sensorPopup->addActions(
      {act(AlarmOnAction), act(LogOnAction), act(SoundOnAction), act(TrayOnAction)});

  menus.trayPopup = Menu(&window, "TrayPopup");
  menus.trayPopup->setTitle(QStringLiteral("Frostwarden"));
  // As these are the same objects as in the menu bar, the tray menu follows their enabled state
  // without further work.
  menus.trayPopup->addActions({act(StartAction), act(PauseAction), act(StopAction)});
  menus.trayPopup->addSeparator();
  menus.trayPopup->addActions({act(SavePicChart), act(PrintChart)});
  menus.trayPopup->addSeparator();
  menus.trayPopup->addActions({act(NoSoundAction), act(OptionAction), act(ManagerAction)});
  menus.trayPopup->addSeparator();
  menus.trayPopup->addAction(act(ExitAction));
  // Copies pointers only; the widgets and actions stay with their Qt parents.
  return menus;
}

}  // namespace fw
