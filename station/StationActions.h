#pragma once
// The operator commands of the main window with their captions, shortcuts and tags, and which of them the
// monitoring state allows. The window builds its actions from this table and only mirrors the enabled
// states the core decides.

#include <array>
#include <functional>
#include <string_view>

#include "station/MonitorState.h"

namespace fw {

enum TStationAction : int {
  StartAction,
  PauseAction,
  StopAction,
  NoSoundAction,
  OptionAction,
  ManagerAction,
  SavePicChart,
  PrintChart,
  LogObjAction,
  EventAction,
  ExitAction,
  HelpContents1,
  SensorOnAction,
  AlarmOnAction,
  LogOnAction,
  SoundOnAction,
  TrayOnAction,
  kActionCount
};

struct StationActionInfo {
  std::string_view name;  // the action's name, also its key in language files
  std::string_view caption;
  std::string_view hint;      // empty: the caption
  std::string_view shortcut;  // Qt's portable text ("F2", "Ctrl+S"), empty for none
  int tag;                    // 1: enabled in every state
  bool enabledAtStart;
};

const StationActionInfo& ActionInfo(TStationAction action);

// The enabled state of every action. Changes are announced one by one, so the window mirrors them.
class StationActions {
 public:
  StationActions();

  bool Enabled(TStationAction action) const { return enabled_[action]; }
  void SetEnabled(TStationAction action, bool enabled);
  // The enabling part of ChangeState: what the state allows, given the number of sensors.
  void ApplyState(TMonitorState state, int sensorCount);

  std::function<void(TStationAction action, bool enabled)> OnChange;

 private:
  std::array<bool, kActionCount> enabled_{};
};

}  // namespace fw
