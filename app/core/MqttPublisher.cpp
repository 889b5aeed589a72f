#include "app/core/MqttPublisher.h"

#include <array>
#include <sstream>

#include "app/core/StationTexts.h"
#include "base/FileIo.h"
#include "devices/DS1820.h"
#include "devices/DS2405.h"

namespace fw {
namespace {

constexpr TextDefault kMqttConnected{"Messages", "MqttConnected",
                                     "Соединение с брокером MQTT %s установлено"};
constexpr TextDefault kMqttLost{"Messages", "MqttLost", "Соединение с брокером MQTT %s потеряно"};
constexpr TextDefault kMqttRefused{"Messages", "MqttRefused", "Брокер MQTT %s отказал в соединении"};
constexpr TextDefault kMqttNotStarted{"Messages", "MqttNotStarted", "Публикация в MQTT не запущена"};
constexpr std::array<TextDefault, 4> kMqttTexts{kMqttConnected, kMqttLost, kMqttRefused, kMqttNotStarted};
const TextTableRegistration kRegistered(kMqttTexts);

// The payload without its "time" member, which changes every cycle.
std::string Timeless(const std::string& payload) {
  const size_t at = payload.rfind(",\"time\":");
  return at == std::string::npos ? payload : payload.substr(0, at);
}

}  // namespace

MqttPublisher::MqttPublisher(const StationTexts& texts,
                             std::function<void(const std::string&, const std::string&)> journal,
                             std::function<void(const std::string&)> status)
    : texts_(texts), journal_(std::move(journal)), status_(std::move(status)) {}

MqttPublisher::~MqttPublisher() {
  Stop();
}

void MqttPublisher::Configure(const MqttKeys& keys, const std::string& announcedFile) {
  if (link_ && keys == keys_) return;
  Stop();
  keys_ = keys;
  announcedFile_ = announcedFile;
  if (!keys.Enabled) return;
  const std::string prefix = keys.EffectivePrefix();
  topics_ = std::make_unique<MqttTopics>(prefix, keys.DiscoveryPrefix, prefix.substr(prefix.rfind('/') + 1));
  broker_ = keys.Host + ":" + std::to_string(keys.EffectivePort());
  std::string error;
  std::string password;
  if (!keys.PasswordFile.empty()) {
    auto read = ReadPasswordFile(keys.PasswordFile, error);
    if (!read) {
      journal_(texts_.Text(kMqttNotStarted), error);
      status_(texts_.Text(kMqttNotStarted));
      return;
    }
    password = *read;
  }
  link_ = std::make_unique<MqttLink>();
  if (!link_->Start(keys.Host, keys.EffectivePort(), keys.User, password, keys.CAFile, keys.TLS,
                    {topics_->Status(), "offline", true}, error)) {
    link_.reset();
    journal_(texts_.Text(kMqttNotStarted), error);
    status_(texts_.Text(kMqttNotStarted));
    return;
  }
  link_->Publish({topics_->Status(), "online", true});
  LoadAnnounced();
  firstCycle_ = true;
}

void MqttPublisher::LoadAnnounced() {
  const std::optional<std::string> content = ReadFileBytes(announcedFile_);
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
  WriteFileAtomically(announcedFile_, content);
}

void MqttPublisher::Stop() {
  if (!link_) return;
  link_->Stop({topics_->Status(), "offline", true});
  ReportChanges();
  link_.reset();
  lastSent_.clear();
  sensorsAnnounced_.clear();
  switchesAnnounced_.clear();
}

void MqttPublisher::CycleEnded(const std::vector<SensorReading>& readings, const TDS1820& sensors,
                               const TDS2405& switches, TDateTime now, bool onlyChanges) {
  if (!link_) return;
  const auto send = [&](const MqttMessage& message) {
    std::string& last = lastSent_[message.topic];
    const std::string timeless = Timeless(message.payload);
    if (onlyChanges && last == timeless) return;
    last = timeless;
    link_->Publish(message);
  };
  const auto announcedBefore = std::make_pair(sensorsAnnounced_, switchesAnnounced_);
  std::set<std::string> sensorsNow, switchesNow;
  for (const SensorReading& reading : readings) {
    const TSensorInfo& record = *reading.record;
    sensorsNow.insert(record.SerialText);
    if (keys_.Discovery && (sensorsAnnounced_.insert(record.SerialText).second || firstCycle_))
      link_->Publish(topics_->SensorDiscovery(record));
    send(topics_->SensorReading(reading, sensors.GetTempFormat(), texts_, now, keys_.Retain));
  }
  for (int i = 0; i < switches.Count(); ++i) {
    const TSensorInfo& record = *switches.Items(i);
    switchesNow.insert(record.SerialText);
    if (keys_.Discovery && (switchesAnnounced_.insert(record.SerialText).second || firstCycle_))
      link_->Publish(topics_->SwitchDiscovery(record));
    const int owner =
        record.Params[prm::MaxOwner] > 0 ? record.Params[prm::MaxOwner] : record.Params[prm::MinOwner];
    send(topics_->SwitchState(record, owner > 0 ? sensors.Items(owner - 1) : nullptr, keys_.Retain));
  }
  // Deleted since the last cycle: Home Assistant forgets them when their config is emptied.
  WithdrawGone(sensorsAnnounced_, sensorsNow, &MqttTopics::SensorConfig, &MqttTopics::Sensor);
  WithdrawGone(switchesAnnounced_, switchesNow, &MqttTopics::SwitchConfig, &MqttTopics::Switch);
  if (announcedBefore != std::make_pair(sensorsAnnounced_, switchesAnnounced_)) SaveAnnounced();
  firstCycle_ = false;
  ReportChanges();
}

void MqttPublisher::WithdrawGone(std::set<std::string>& announced, const std::set<std::string>& present,
                                 TopicOf config, TopicOf state) {
  for (auto it = announced.begin(); it != announced.end();) {
    if (present.count(*it)) {
      ++it;
      continue;
    }
    const std::string stateTopic = (topics_.get()->*state)(*it);
    link_->Publish({(topics_.get()->*config)(*it), "", true});
    link_->Publish({stateTopic, "", true});
    lastSent_.erase(stateTopic);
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
