#pragma once
// The station's readings on a message broker: after each cycle every thermometer's reading and every
// switch's state go out, with Home Assistant's discovery configs whenever one differs from the one sent
// last, and empty ones for what was deleted. The status topic says whether the station measures: it turns
// "online" at the end of a cycle and "offline" as soon as monitoring stops, pauses or loses the network.
// The broker is never listened to.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "station/MonitorState.h"
#include "station/MqttLink.h"
#include "station/MqttSettings.h"
#include "station/ReadingExpiry.h"
#include "station/StationFolder.h"
#include "station/StationView.h"

namespace fw {

class StationTexts;
class TDS1820;
class TDS2405;

class MqttPublisher {
 public:
  // `journal(event, extra)` records what happened to the connection, `status(text)` shows it.
  MqttPublisher(const StationTexts& texts,
                std::function<void(const std::string&, const std::string&)> journal,
                std::function<void(const std::string&)> status);
  ~MqttPublisher();

  // Connects as the keys say (or stops when they say so); a running link on other keys is replaced. The
  // station folder names the station, and keeps the discovery configs sent, so that a sensor deleted
  // while no station ran is withdrawn at the next start.
  void Configure(const MqttKeys& keys, const StationPaths& paths);
  void Stop();
  bool Running() const { return link_ != nullptr; }

  void MonitorStateChanged(TMonitorState state);
  // `interval`: the seconds the station waits between cycles.
  void CycleEnded(const std::vector<SensorReading>& readings, const TDS1820& sensors, const TDS2405& switches,
                  double interval);
  // Tells the journal and the status bar what happened to the connection meanwhile.
  void ReportChanges();

 private:
  void Refuse(const std::string& why);
  void SetMeasuring(bool measuring);
  // Sends a discovery config unless the broker has it already from this run.
  void Announce(const MqttMessage& config);
  // Empties the retained configs and state of every announced serial that is not present any more.
  void WithdrawGone(std::set<std::string>& announced, const std::set<std::string>& present, bool sensors);
  void LoadAnnounced();
  void SaveAnnounced() const;

  const StationTexts& texts_;
  std::function<void(const std::string&, const std::string&)> journal_;
  std::function<void(const std::string&)> status_;
  MqttKeys keys_;
  StationPaths paths_;
  std::unique_ptr<MqttTopics> topics_;
  std::unique_ptr<MqttLink> link_;
  std::string broker_;  // host:port, for the messages
  bool measuring_ = false;
  std::map<std::string, std::string> configsSent_;              // config topic: its payload
  std::set<std::string> sensorsAnnounced_, switchesAnnounced_;  // serial texts
};

}  // namespace fw
