/*
 * Keeps one client connected to the broker and carries the station's messages to it. Start
 * configures a client, lets the library's network thread run it and then starts the watchdog
 * thread. Callbacks on the network thread set the connected state, send what has waited and note
 * problems for TakeEvents, while the watchdog closes a client that stays unconnected too long and
 * puts a new one in its place. mutex_ guards the state these threads share, and it must be free
 * when a client is closed, because closing waits for a thread whose callbacks take it.
 */
#include "station/MqttLink.h"

#include <mosquitto.h>

#include <algorithm>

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
  Shutdown(nullptr);
}

mosquitto* MqttLink::NewClient(std::string& error) {
  // With a null id the library makes one up, which it allows only for a clean session; `this`
  // comes back as `self` in the callbacks.
  mosquitto* client = mosquitto_new(nullptr, true, this);
  if (!client) {
    error = "the MQTT library cannot make a client";
    return nullptr;
  }
  mosquitto_connect_callback_set(client, &MqttLink::OnConnect);
  mosquitto_disconnect_callback_set(client, &MqttLink::OnDisconnect);
  mosquitto_log_callback_set(client, &MqttLink::OnLog);
  mosquitto_reconnect_delay_set(client, 1, static_cast<unsigned>(broker_.longestDelay), true);
  int code = mosquitto_will_set(client, will_.topic.c_str(), static_cast<int>(will_.payload.size()),
                                will_.payload.data(), 1, will_.retain);
  if (code == MOSQ_ERR_SUCCESS && !broker_.user.empty())
    code = mosquitto_username_pw_set(client, broker_.user.c_str(),
                                     broker_.password.empty() ? nullptr : broker_.password.c_str());
  if (code == MOSQ_ERR_SUCCESS && broker_.tls)
    code = mosquitto_tls_set(client, broker_.caFile.empty() ? nullptr : broker_.caFile.c_str(),
                             broker_.caFile.empty() ? "/etc/ssl/certs" : nullptr, nullptr, nullptr, nullptr);
  if (code != MOSQ_ERR_SUCCESS) {
    error = mosquitto_strerror(code);
    mosquitto_destroy(client);
    return nullptr;
  }
  // A broker that is not there yet is no error: the network thread keeps trying.
  code = mosquitto_connect_async(client, broker_.host.c_str(), broker_.port, 30);
  // The client is returned all the same, and the watchdog replaces it if it stays unconnected.
  if (code != MOSQ_ERR_SUCCESS) {
    std::lock_guard lock(mutex_);
    Note(Change::Lost, mosquitto_strerror(code));
  }
  return client;
}

bool MqttLink::Begin(mosquitto* client, std::string& error) {
  {
    std::lock_guard lock(mutex_);
    // Set before the network thread starts, or the first OnConnect could be taken for a stale
    // client's and ignored.
    client_ = client;
    unconnectedSince_ = Clock::now();
  }
  const int code = mosquitto_loop_start(client);
  if (code == MOSQ_ERR_SUCCESS) return true;
  {
    std::lock_guard lock(mutex_);
    client_ = nullptr;
  }
  mosquitto_destroy(client);
  error = mosquitto_strerror(code);
  return false;
}

void MqttLink::Close(mosquitto* client) {
  if (!client) return;
  mosquitto_disconnect(client);
  // False lets the thread finish by itself after the disconnect, and the call waits for that; only
  // then may the client be destroyed.
  mosquitto_loop_stop(client, false);
  mosquitto_destroy(client);
}

bool MqttLink::Start(const MqttBroker& broker, const MqttMessage& will, std::string& error) {
  broker_ = broker;
  broker_.longestDelay = std::max(1, broker.longestDelay);
  will_ = will;
  mosquitto* client = NewClient(error);
  if (!client || !Begin(client, error)) return false;
  watchdog_ = std::thread(&MqttLink::Watch, this);
  return true;
}

void MqttLink::Watch() {
  // A longest delay of 60 seconds gives a client 120; Start has raised anything below 1 to 1, so
  // the limit is at least 2 seconds.
  const auto limit = std::chrono::seconds(2 * broker_.longestDelay);
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (connected_) {
      wake_.wait(lock);
      continue;
    }
    // OnConnect does not end this wait; at the deadline the loop finds connected_ set and sleeps
    // on.
    if (Clock::now() < unconnectedSince_ + limit) {
      wake_.wait_until(lock, unconnectedSince_ + limit);
      continue;
    }
    // Stale from here on: whatever its network thread still does is ignored.
    mosquitto* old = std::exchange(client_, nullptr);
    lock.unlock();
    Close(old);
    std::string error;
    mosquitto* fresh = NewClient(error);
    const bool running = fresh && Begin(fresh, error);
    lock.lock();
    if (!running) {
      Note(Change::Lost, error);
      // Counts a full limit from now; with the old time the loop would try again at once.
      unconnectedSince_ = Clock::now();
    }
  }
}

void MqttLink::Stop(const MqttMessage& goodbye) {
  Shutdown(&goodbye);
}

// The watchdog is joined before client_ is taken, so a client it has just made is closed here too.
// A second call, as from the destructor after Stop, finds no thread and no client to end.
void MqttLink::Shutdown(const MqttMessage* goodbye) {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (watchdog_.joinable()) watchdog_.join();
  mosquitto* client = nullptr;
  {
    std::lock_guard lock(mutex_);
    client = std::exchange(client_, nullptr);
    if (client && connected_ && goodbye)
      mosquitto_publish(client, nullptr, goodbye->topic.c_str(), static_cast<int>(goodbye->payload.size()),
                        goodbye->payload.data(), 1, goodbye->retain);
    connected_ = false;
  }
  Close(client);
}

void MqttLink::Publish(const MqttMessage& message) {
  std::lock_guard lock(mutex_);
  if (message.retain) retained_[message.topic] = message;
  if (connected_)
    Send(message);
  else
    waiting_[message.topic] = message;
}

void MqttLink::Send(const MqttMessage& message) {
  const int code =
      mosquitto_publish(client_, nullptr, message.topic.c_str(), static_cast<int>(message.payload.size()),
                        message.payload.data(), 0, message.retain);
  if (code != MOSQ_ERR_SUCCESS) waiting_[message.topic] = message;
}

void MqttLink::OnConnect(mosquitto* client, void* self, int code) {
  auto* link = static_cast<MqttLink*>(self);
  std::lock_guard lock(link->mutex_);
  if (client != link->client_) return;
  if (code != 0) {
    link->Note(Change::Refused, mosquitto_connack_string(code));
    return;
  }
  link->connected_ = true;
  // The same problem after a working connection is told again.
  link->lastProblem_.clear();
  link->events_.push_back({Change::Connected, {}});
  // A topic in both maps goes out once, with the waiting message.
  std::map<std::string, MqttMessage> due = link->retained_;
  for (auto& [topic, message] : link->waiting_)
    due[topic] = message;
  // Emptied before the loop, since Send puts a refused message back.
  link->waiting_.clear();
  for (const auto& [topic, message] : due)
    link->Send(message);
}

void MqttLink::OnDisconnect(mosquitto* client, void* self, int code) {
  auto* link = static_cast<MqttLink*>(self);
  std::lock_guard lock(link->mutex_);
  if (client != link->client_ || !link->connected_) return;  // a refused login was told already
  link->connected_ = false;
  // Failed attempts return above, so the watchdog counts from the loss and not from the latest
  // attempt.
  link->unconnectedSince_ = Clock::now();
  link->wake_.notify_all();
  if (code != 0) link->Note(Change::Lost, mosquitto_strerror(code));  // 0 is our own goodbye
}

void MqttLink::OnLog(mosquitto* client, void* self, int level, const char* text) {
  // A failed TLS handshake or certificate check never reaches the connect or disconnect callbacks.
  if (level != MOSQ_LOG_ERR || !text) return;
  auto* link = static_cast<MqttLink*>(self);
  std::lock_guard lock(link->mutex_);
  if (client == link->client_) link->Note(Change::Lost, text);
}

// The number in front keeps a loss and a refusal with the same text apart. Only the last problem
// is compared, so A, A, B, A gives three events.
void MqttLink::Note(Change change, const std::string& detail) {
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
