#include "app/core/MqttLink.h"

#include <mosquitto.h>

namespace fw {
namespace {

// The library is set up once per process and never torn down: another link may start at any time.
void InitLibrary() {
  static const bool ready = [] { return mosquitto_lib_init() == MOSQ_ERR_SUCCESS; }();
  (void)ready;
}

}  // namespace

MqttLink::MqttLink() {
  InitLibrary();
}

MqttLink::~MqttLink() {
  if (client_) {
    mosquitto_disconnect(client_);
    mosquitto_loop_stop(client_, true);
    mosquitto_destroy(client_);
  }
}

bool MqttLink::Start(const std::string& host, int port, const std::string& user, const std::string& password,
                     const std::string& caFile, bool tls, const MqttMessage& will, std::string& error) {
  client_ = mosquitto_new(nullptr, true, this);
  if (!client_) {
    error = "the MQTT library cannot make a client";
    return false;
  }
  mosquitto_connect_callback_set(client_, &MqttLink::OnConnect);
  mosquitto_disconnect_callback_set(client_, &MqttLink::OnDisconnect);
  mosquitto_log_callback_set(client_, &MqttLink::OnLog);
  mosquitto_reconnect_delay_set(client_, 1, 60, true);
  int code = mosquitto_will_set(client_, will.topic.c_str(), static_cast<int>(will.payload.size()),
                                will.payload.data(), 1, will.retain);
  if (code == MOSQ_ERR_SUCCESS && !user.empty())
    code = mosquitto_username_pw_set(client_, user.c_str(), password.empty() ? nullptr : password.c_str());
  if (code == MOSQ_ERR_SUCCESS && tls)
    code = mosquitto_tls_set(client_, caFile.empty() ? nullptr : caFile.c_str(),
                             caFile.empty() ? "/etc/ssl/certs" : nullptr, nullptr, nullptr, nullptr);
  if (code != MOSQ_ERR_SUCCESS) {
    error = mosquitto_strerror(code);
    return false;
  }
  // A broker that is not there yet is no error: the network thread keeps trying.
  code = mosquitto_connect_async(client_, host.c_str(), port, 30);
  if (code != MOSQ_ERR_SUCCESS) Note(Change::Lost, mosquitto_strerror(code));
  code = mosquitto_loop_start(client_);
  if (code != MOSQ_ERR_SUCCESS) {
    error = mosquitto_strerror(code);
    return false;
  }
  return true;
}

void MqttLink::Stop(const MqttMessage& goodbye) {
  if (!client_) return;
  if (Connected()) {
    int id = 0;
    mosquitto_publish(client_, &id, goodbye.topic.c_str(), static_cast<int>(goodbye.payload.size()),
                      goodbye.payload.data(), 1, goodbye.retain);
  }
  mosquitto_disconnect(client_);
  mosquitto_loop_stop(client_, false);
  mosquitto_destroy(client_);
  client_ = nullptr;
  connected_ = false;
}

void MqttLink::Publish(const MqttMessage& message) {
  std::lock_guard lock(mutex_);
  if (message.retain) retained_[message.topic] = message;
  if (connected_ && client_) {
    Send(message);
  } else {
    waiting_[message.topic] = message;
  }
}

void MqttLink::Send(const MqttMessage& message) {
  const int code =
      mosquitto_publish(client_, nullptr, message.topic.c_str(), static_cast<int>(message.payload.size()),
                        message.payload.data(), 0, message.retain);
  if (code != MOSQ_ERR_SUCCESS) waiting_[message.topic] = message;
}

void MqttLink::OnConnect(mosquitto*, void* self, int code) {
  auto* link = static_cast<MqttLink*>(self);
  if (code != 0) {
    link->Note(Change::Refused, mosquitto_connack_string(code));
    return;
  }
  std::lock_guard lock(link->mutex_);
  link->connected_ = true;
  link->lastProblem_.clear();
  link->events_.push_back({Change::Connected, {}});
  std::map<std::string, MqttMessage> due = link->retained_;
  for (auto& [topic, message] : link->waiting_)
    due[topic] = message;
  link->waiting_.clear();
  for (const auto& [topic, message] : due)
    link->Send(message);
}

void MqttLink::OnDisconnect(mosquitto*, void* self, int code) {
  auto* link = static_cast<MqttLink*>(self);
  {
    std::lock_guard lock(link->mutex_);
    const bool was = link->connected_;
    link->connected_ = false;
    if (!was || code == 0) return;  // a refused login was told already; 0 is our own goodbye
  }
  link->Note(Change::Lost, mosquitto_strerror(code));
}

void MqttLink::OnLog(mosquitto*, void* self, int level, const char* text) {
  // A failed TLS handshake or certificate check never reaches the connect or disconnect callbacks.
  if (level == MOSQ_LOG_ERR && text) static_cast<MqttLink*>(self)->Note(Change::Lost, text);
}

void MqttLink::Note(Change change, const std::string& detail) {
  std::lock_guard lock(mutex_);
  const std::string problem = std::to_string(static_cast<int>(change)) + detail;
  if (problem == lastProblem_) return;
  lastProblem_ = problem;
  events_.push_back({change, detail});
}

std::vector<MqttLink::Event> MqttLink::TakeEvents() {
  std::lock_guard lock(mutex_);
  return std::exchange(events_, {});
}

bool MqttLink::Connected() const {
  std::lock_guard lock(mutex_);
  return connected_;
}

}  // namespace fw
