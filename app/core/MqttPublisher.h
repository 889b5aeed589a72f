#pragma once
// The station's readings on a message broker: after each cycle every thermometer's reading and every
// switch's state go out (with "log only changes", only what changed), with Home Assistant's discovery
// configs for what is new and empty ones for what was deleted. The broker is never listened to.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/core/MqttLink.h"
#include "app/core/MqttSettings.h"
#include "app/core/StationView.h"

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

  // Connects as the keys say (or stops when they say so); a running link on other keys is replaced.
  // `announcedFile` keeps the discovery configs sent, so that a sensor deleted while no station ran is
  // withdrawn at the next start.
  void Configure(const MqttKeys& keys, const std::string& announcedFile);
  void Stop();
  bool Running() const { return link_ != nullptr; }

  void CycleEnded(const std::vector<SensorReading>& readings, const TDS1820& sensors, const TDS2405& switches,
                  TDateTime now, bool onlyChanges);
  // Tells the journal and the status bar what happened to the connection meanwhile.
  void ReportChanges();

 private:
  using TopicOf = std::string (MqttTopics::*)(const std::string& serial) const;
  // Empties the retained config and state of every announced serial that is not present any more.
  void WithdrawGone(std::set<std::string>& announced, const std::set<std::string>& present, TopicOf config,
                    TopicOf state);

  const StationTexts& texts_;
  std::function<void(const std::string&, const std::string&)> journal_;
  std::function<void(const std::string&)> status_;
  MqttKeys keys_;
  std::unique_ptr<MqttTopics> topics_;
  std::unique_ptr<MqttLink> link_;
  void LoadAnnounced();
  void SaveAnnounced() const;

  std::string announcedFile_;
  bool firstCycle_ = false;  // each run announces everything once: a broker may have forgotten
  std::string broker_;       // host:port, for the messages
  std::map<std::string, std::string> lastSent_;                 // state topic: its payload without the time
  std::set<std::string> sensorsAnnounced_, switchesAnnounced_;  // serial texts
};

}  // namespace fw
