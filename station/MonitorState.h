#pragma once
// The monitoring state machine's states, numbered as the station has always numbered them.

namespace fw {

enum TMonitorState : int { msRunning = 1, msStopped = 2, msNoNetwork = 3, msPaused = 4 };

}  // namespace fw
