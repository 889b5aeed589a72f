/*
 * Keeps the fixed table of operator commands and works out which of them a monitoring state
 * allows. The constructor copies the start values without announcing them; ApplyState recomputes
 * the set from state and sensor count through SetEnabled, which reports real changes to OnChange.
 */
#include "station/StationActions.h"

namespace fw {

namespace {

// Indexed by the TStationAction value, so the rows must keep the order of that enum.
constexpr std::array<StationActionInfo, kActionCount> kActions{{
    {"StartAction", "Начать наблюдение", "", "F2", 0, false},
    {"PauseAction", "Пауза в наблюдении", "", "F3", 0, false},
    {"StopAction", "Остановить наблюдение", "", "F4", 0, false},
    {"NoSoundAction", "Выключить звуковой сигнал", "", "F6", 0, false},
    {"OptionAction", "Настройка", "", "F7", 1, false},
    {"ManagerAction", "Менеджер датчиков", "", "F8", 0, false},
    {"SavePicChart", "Сохранить в граф.формате", "", "Ctrl+S", 0, false},
    {"PrintChart", "Печать", "", "Ctrl+P", 0, true},
    {"LogObjAction", "Лог-файл", "", "F11", 0, false},
    {"EventAction", "События", "", "F10", 1, false},
    {"ExitAction", "Выход", "Выход из программы", "Alt+F4", 1, true},
    {"HelpContents1", "Содержание", "", "F1", 1, true},
    {"SensorOnAction", "Датчик", "", "", 0, true},
    {"AlarmOnAction", "Тревога", "", "", 0, true},
    {"LogOnAction", "Лог-файл", "", "", 0, true},
    {"SoundOnAction", "Звук", "", "", 0, true},
    {"TrayOnAction", "Показывать в трее", "", "", 0, true},
}};

}  // namespace

const StationActionInfo& ActionInfo(TStationAction action) {
  return kActions[action];
}

StationActions::StationActions() {
  for (int a = 0; a < kActionCount; ++a)
    enabled_[a] = kActions[a].enabledAtStart;
}

void StationActions::SetEnabled(TStationAction action, bool enabled) {
  if (enabled_[action] == enabled) return;
  enabled_[action] = enabled;
  if (OnChange) OnChange(action, enabled);
}

void StationActions::ApplyState(TMonitorState state, int sensorCount) {
  // With a network this first switches every command on and the lines below narrow it, so
  // StartAction, already off while running, is announced on and then off in one call.
  for (int a = 0; a < kActionCount; ++a)
    SetEnabled(TStationAction(a), kActions[a].tag == 1 || state != msNoNetwork);
  if (state != msNoNetwork) {
    const bool showing = state == msRunning || state == msPaused;
    SetEnabled(SavePicChart, showing);
    SetEnabled(PrintChart, showing);
    SetEnabled(StartAction, state != msRunning && sensorCount > 0);
    SetEnabled(StopAction, state != msStopped);
    SetEnabled(PauseAction, state != msStopped);
    SetEnabled(ManagerAction, state == msStopped);
  }
  // Runs without a network too: the loop has just switched LogObjAction off there, and this
  // switches it on again.
  SetEnabled(LogObjAction, state != msRunning);
  SetEnabled(NoSoundAction, false);
}

}  // namespace fw
