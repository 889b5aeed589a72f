/*
 * Checks which station commands are available in each monitor state and how changes are announced.
 * The table test applies a state and a sensor count to a fresh StationActions and compares each
 * action index below kActionCount with the expected list, so an action missing from a row must be
 * disabled. The other test covers the state before ApplyState runs, the OnChange callback and a
 * few texts from ActionInfo.
 */
#include "station/StationActions.h"

#include <gtest/gtest.h>

#include <vector>

namespace fw {
namespace {

struct StateCase {
  TMonitorState state;
  int sensors;
  std::vector<TStationAction> enabled;  // every other action disabled
};

TEST(StationActions, StateTableEnablesExactlyTheFittingCommands) {
  const std::vector<TStationAction> always{OptionAction, EventAction, ExitAction, HelpContents1};
  const std::vector<TStationAction> perSensor{SensorOnAction, AlarmOnAction, LogOnAction, SoundOnAction,
                                              TrayOnAction};
  auto with = [&](std::vector<TStationAction> extra, bool sensorCommands) {
    extra.insert(extra.end(), always.begin(), always.end());
    if (sensorCommands) extra.insert(extra.end(), perSensor.begin(), perSensor.end());
    return extra;
  };
  // Without sensors, the stopped and the paused state each lose only StartAction; the per-sensor
  // commands stay enabled even then.
  const std::vector<StateCase> cases{
      {msRunning, 3, with({PauseAction, StopAction, SavePicChart, PrintChart}, true)},
      {msStopped, 3, with({StartAction, ManagerAction, LogObjAction}, true)},
      {msStopped, 0, with({ManagerAction, LogObjAction}, true)},
      {msNoNetwork, 3, with({LogObjAction}, false)},
      {msPaused, 3,
       with({StartAction, PauseAction, StopAction, SavePicChart, PrintChart, LogObjAction}, true)},
      {msPaused, 0, with({PauseAction, StopAction, SavePicChart, PrintChart, LogObjAction}, true)},
  };
  for (const auto& c : cases) {
    StationActions actions;
    // No row lists NoSoundAction, so ApplyState has to switch it off itself in each state.
    actions.SetEnabled(NoSoundAction, true);  // a looping alarm was on
    actions.ApplyState(c.state, c.sensors);
    for (int a = 0; a < kActionCount; ++a) {
      const bool expected = std::find(c.enabled.begin(), c.enabled.end(), a) != c.enabled.end();
      EXPECT_EQ(actions.Enabled(TStationAction(a)), expected)
          << ActionInfo(TStationAction(a)).name << " in state " << c.state << " with " << c.sensors;
    }
  }
}

TEST(StationActions, StartsWithExitPrintHelpAndSensorCommandsAndReportsOnlyChanges) {
  StationActions actions;
  std::vector<std::pair<TStationAction, bool>> changes;
  actions.OnChange = [&](TStationAction a, bool on) { changes.emplace_back(a, on); };
  EXPECT_TRUE(actions.Enabled(ExitAction));
  EXPECT_TRUE(actions.Enabled(PrintChart));
  EXPECT_TRUE(actions.Enabled(TrayOnAction));
  EXPECT_FALSE(actions.Enabled(StartAction));
  EXPECT_FALSE(actions.Enabled(OptionAction));
  // ExitAction is already on, so setting it again must not call OnChange; StartAction below is off
  // and yields exactly one entry.
  actions.SetEnabled(ExitAction, true);
  EXPECT_TRUE(changes.empty());
  actions.SetEnabled(StartAction, true);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], std::make_pair(StartAction, true));
  EXPECT_EQ(ActionInfo(ExitAction).hint, "Выход из программы");
  EXPECT_EQ(ActionInfo(StartAction).shortcut, "F2");
}

}  // namespace
}  // namespace fw
