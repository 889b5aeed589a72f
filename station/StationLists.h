#pragma once
// A station folder opened to change its device lists without measuring, with the sensor manager's rules:
// the journal, the lists, the settings and the language read as the window's start-up reads them, the alarm
// links repaired and the port outputs open. The network stays closed until a command attaches one.

#include <memory>
#include <string>
#include <vector>

#include "base/EventPump.h"
#include "net/DSSession.h"
#include "station/Settings.h"
#include "station/SoundPlayer.h"
#include "station/StationHost.h"
#include "station/StationView.h"

namespace fw {

class SensorManager;
class Station;

class StationLists {
 public:
  StationLists(StationHost host, EventPump& pump, QuestionsView& questions, SoundPlayer& player);
  StationLists(const StationLists&) = delete;
  StationLists& operator=(const StationLists&) = delete;
  ~StationLists();

  SensorManager& Manager();
  const StationSettings& Settings() const;
  // The banks reach their devices through this session from now on.
  void Attach(TDSSession& session);
  // The device lists and the journal into the station folder, each replaced as a whole; the files that
  // could not be saved.
  std::vector<std::string> Save();

 private:
  std::unique_ptr<Station> station_;
};

}  // namespace fw
