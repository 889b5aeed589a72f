/*
 * Keeps one broker link running for a set of keys and feeds it from the measuring cycles.
 * Configure checks topics and password, starts the link and reloads the serials announced earlier;
 * CycleEnded publishes states and configs, withdraws what is gone and only then turns the status
 * "online"; Stop undoes it all. A non-null link_ is the sign of running, and the public entry
 * points that publish do nothing without it. The announced sets mirror a file in the station
 * folder and outlive a run, while configsSent_ lasts only as long as the link.
 */
#include "station/MqttPublisher.h"

#include <array>
#include <sstream>

#include "base/FileIo.h"
#include "base/Text.h"
#include "devices/DS1820.h"
#include "devices/DS2405.h"
#include "station/StationTexts.h"

namespace fw {
namespace {

constexpr TextDefault kMqttConnected{"Messages", "MqttConnected",
                                     "Соединение с брокером MQTT %s установлено"};
constexpr TextDefault kMqttLost{"Messages", "MqttLost", "Соединение с брокером MQTT %s потеряно"};
constexpr TextDefault kMqttRefused{"Messages", "MqttRefused", "Брокер MQTT %s отказал в соединении"};
constexpr TextDefault kMqttNotStarted{"Messages", "MqttNotStarted", "Публикация в MQTT не запущена"};
constexpr std::array<TextDefault, 4> kMqttTexts{kMqttConnected, kMqttLost, kMqttRefused, kMqttNotStarted};
const TextTableRegistration kRegistered(kMqttTexts);

std::string AnnouncedFile(const StationPaths& paths) {
  return (paths.Data() / "mqtt_announced.txt").string();
}

}  // namespace

MqttPublisher::MqttPublisher(const StationTexts& texts,
                             std::function<void(const std::string&, const std::string&)> journal,
                             std::function<void(const std::string&)> status)
    : texts_(texts), journal_(std::move(journal)), status_(std::move(status)) {}

// Stop may still report events through journal_ and status_, so whatever the two callbacks use
// must outlive the publisher.
MqttPublisher::~MqttPublisher() {
  Stop();
}

void MqttPublisher::Refuse(const std::string& why) {
  journal_(texts_.Text(kMqttNotStarted), why);
  status_(texts_.Text(kMqttNotStarted));
}

void MqttPublisher::Configure(const MqttKeys& keys, const StationPaths& paths) {
  // A refused configuration leaves link_ null, so the same keys are tried again on the next call.
  // With a link running, a new password inside an unchanged PasswordFile path does not restart it.
  if (link_ && keys == keys_ && paths.home == paths_.home) return;
  // Must come before topics_ is replaced: the farewell "offline" belongs on the old status topic.
  Stop();
  keys_ = keys;
  paths_ = paths;
  if (!keys.Enabled) return;
  if (const std::string problem = TopicProblem(keys, texts_); !problem.empty()) return Refuse(problem);
  topics_ = std::make_unique<MqttTopics>(IdentityOf(keys, paths.home), Trim(keys.DiscoveryPrefix));
  broker_ = keys.Host + ":" + std::to_string(keys.EffectivePort());
  std::string error;
  MqttBroker broker{keys.Host, keys.EffectivePort(),  keys.User, {}, keys.CAFile,
                    keys.TLS,  keys.MaxReconnectDelay};
  if (!keys.PasswordFile.empty()) {
    auto read = ReadPasswordFile(keys.PasswordFile, error);
    if (!read) return Refuse(error);
    broker.password = *read;
  }
  link_ = std::make_unique<MqttLink>();
  if (!link_->Start(broker, {topics_->Status(), "offline", true}, error)) {
    // Without this reset Running() would be true for a link that never started, and the next
    // Configure with equal keys would return at once.
    link_.reset();
    return Refuse(error);
  }
  // Published directly, since measuring_ is already false here and SetMeasuring(false) would see
  // no change and send nothing.
  link_->Publish({topics_->Status(), "offline", true});
  LoadAnnounced();
}

// Reads pairs of words, kind and serial; any kind but "switch" counts as a thermometer. A missing
// file leaves both sets empty.
void MqttPublisher::LoadAnnounced() {
  const std::optional<std::string> content = ReadFileBytes(AnnouncedFile(paths_));
  if (!content) return;
  std::istringstream lines(*content);
  for (std::string kind, serial; lines >> kind >> serial;)
    (kind == "switch" ? switchesAnnounced_ : sensorsAnnounced_).insert(serial);
}

void MqttPublisher::SaveAnnounced() const {
  std::string content;
  for (const std::string& serial : sensorsAnnounced_)
    content += "sensor " + serial + "\n";
  for (const std::string& serial : switchesAnnounced_)
    content += "switch " + serial + "\n";
  WriteFileAtomically(AnnouncedFile(paths_), content);
}

void MqttPublisher::Stop() {
  if (!link_) return;
  link_->Stop({topics_->Status(), "offline", true});
  // Has to stand between the link's Stop and the reset: it picks up the last events and does
  // nothing once link_ is null.
  ReportChanges();
  link_.reset();
  measuring_ = false;
  // Forgetting the payloads makes the next link send every config again. The announced serials are
  // cleared in memory only; their file stays for LoadAnnounced.
  configsSent_.clear();
  sensorsAnnounced_.clear();
  switchesAnnounced_.clear();
}

void MqttPublisher::SetMeasuring(bool measuring) {
  if (!link_ || measuring == measuring_) return;
  measuring_ = measuring;
  link_->Publish({topics_->Status(), measuring ? "online" : "offline", true});
}

void MqttPublisher::MonitorStateChanged(TMonitorState state) {
  if (state != msRunning) SetMeasuring(false);
}

void MqttPublisher::Announce(const MqttMessage& config) {
  // A new topic gets an empty entry here, so a config with an empty payload would pass for one
  // already sent.
  std::string& sent = configsSent_[config.topic];
  if (sent == config.payload) return;
  sent = config.payload;
  link_->Publish(config);
}

void MqttPublisher::CycleEnded(const std::vector<SensorReading>& readings, const TDS1820& sensors,
                               const TDS2405& switches, double interval) {
  if (!link_) return;
  const MqttDisplay display{sensors.HighResolution ? 2 : 1, ExpireAfter(interval, sensors)};
  // Whole copies, because one serial added and another withdrawn in the same cycle would leave the
  // counts equal.
  const auto announcedBefore = std::make_pair(sensorsAnnounced_, switchesAnnounced_);
  std::set<std::string> sensorsNow, switchesNow;
  for (const SensorReading& reading : readings) {
    const TSensorInfo& record = *sensors.Items(reading.sensor);
    // Recorded even with Discovery off, so that switching it off does not withdraw configs of
    // thermometers still present. A thermometer absent from the readings counts as deleted.
    sensorsNow.insert(record.SerialText);
    if (keys_.Discovery) {
      sensorsAnnounced_.insert(record.SerialText);
      for (const MqttMessage& config : topics_->SensorDiscovery(record, texts_, display))
        Announce(config);
    }
    link_->Publish(topics_->SensorReading(record, reading.value, texts_, keys_.Retain));
  }
  for (int i = 0; i < switches.Count(); ++i) {
    const TSensorInfo& record = *switches.Items(i);
    switchesNow.insert(record.SerialText);
    if (keys_.Discovery) {
      switchesAnnounced_.insert(record.SerialText);
      Announce(topics_->SwitchDiscovery(record, display));
    }
    // Owners are numbered from 1, and the high alarm's owner goes first: MaxOwner 0 with MinOwner
    // 3 gives Items(2), both 0 give null.
    const int owner =
        record.Params[prm::MaxOwner] > 0 ? record.Params[prm::MaxOwner] : record.Params[prm::MinOwner];
    link_->Publish(
        topics_->SwitchState(record, owner > 0 ? sensors.Items(owner - 1) : nullptr, keys_.Retain));
  }
  // Deleted since the last cycle: Home Assistant forgets them when their config is emptied.
  WithdrawGone(sensorsAnnounced_, sensorsNow, true);
  WithdrawGone(switchesAnnounced_, switchesNow, false);
  if (announcedBefore != std::make_pair(sensorsAnnounced_, switchesAnnounced_)) SaveAnnounced();
  // After the readings, so that nothing older is shown as live in between.
  SetMeasuring(true);
  ReportChanges();
}

void MqttPublisher::WithdrawGone(std::set<std::string>& announced, const std::set<std::string>& present,
                                 bool sensors) {
  for (auto it = announced.begin(); it != announced.end();) {
    if (present.count(*it)) {
      ++it;
      continue;
    }
    const std::vector<std::string> configs =
        sensors ? topics_->SensorConfigs(*it) : std::vector{topics_->SwitchConfig(*it)};
    for (const std::string& config : configs) {
      link_->Publish({config, "", true});
      // A serial that comes back later is then announced anew instead of being taken for
      // unchanged.
      configsSent_.erase(config);
    }
    // Sent retained even when keys_.Retain is off, which also clears a state kept from a time when
    // it was on.
    link_->Publish({sensors ? topics_->Sensor(*it) : topics_->Switch(*it), "", true});
    it = announced.erase(it);
  }
}

void MqttPublisher::ReportChanges() {
  if (!link_) return;
  for (const MqttLink::Event& event : link_->TakeEvents()) {
    const TextDefault& text = event.change == MqttLink::Change::Connected ? kMqttConnected
                              : event.change == MqttLink::Change::Lost    ? kMqttLost
                                                                          : kMqttRefused;
    const std::string line = texts_.Text(text, {broker_});
    journal_(line, event.detail);
    status_(line);
  }
}

}  // namespace fw
