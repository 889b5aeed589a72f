#pragma once
// The station's connection to a message broker (libmosquitto): it connects and reconnects in the
// background with a growing delay, and Publish never waits for the network. While the broker is away the
// newest message of each topic waits and older ones are dropped; every (re)connection sends the waiting
// ones and again the retained ones, which a restarted broker may have lost. The library's network thread
// ends for good on some failures (a TLS error, a name that does not resolve), so a watchdog replaces the
// client when no connection has come for twice the longest delay.

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "station/MqttMessages.h"

struct mosquitto;

namespace fw {

struct MqttBroker {
  std::string host;
  int port = 1883;
  std::string user;
  std::string password;
  std::string caFile;  // empty: the system's certificates
  bool tls = false;
  int longestDelay = 60;  // seconds between two connection attempts at most
};

class MqttLink {
 public:
  enum class Change { Connected, Lost, Refused };
  struct Event {
    Change change;
    std::string detail;  // the broker's or the library's reason
  };

  MqttLink();
  ~MqttLink();
  MqttLink(const MqttLink&) = delete;
  MqttLink& operator=(const MqttLink&) = delete;

  // Starts connecting; false with `error` set when the settings cannot work (no library, a bad TLS file).
  // `will` is sent by the broker when the connection breaks without a goodbye.
  bool Start(const MqttBroker& broker, const MqttMessage& will, std::string& error);
  // Sends `goodbye` (if connected), disconnects and waits for the network thread.
  void Stop(const MqttMessage& goodbye);
  void Publish(const MqttMessage& message);
  // What happened to the connection since the last call, each distinct problem once.
  std::vector<Event> TakeEvents();
  bool Connected() const;

 private:
  using Clock = std::chrono::steady_clock;

  // A configured client that is connecting, or null with `error` set.
  mosquitto* NewClient(std::string& error);
  // Makes `client` the link's own and starts its network thread.
  bool Begin(mosquitto* client, std::string& error);
  static void Close(mosquitto* client);
  // The watchdog's thread.
  void Watch();
  // Stop, with a goodbye unless null.
  void Shutdown(const MqttMessage* goodbye);
  static void OnConnect(mosquitto* client, void* self, int code);
  static void OnDisconnect(mosquitto* client, void* self, int code);
  static void OnLog(mosquitto* client, void* self, int level, const char* text);
  void Send(const MqttMessage& message);
  // Under the lock.
  void Note(Change change, const std::string& detail);

  MqttBroker broker_;
  MqttMessage will_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // the watchdog's: a lost connection, or Stop
  std::thread watchdog_;
  mosquitto* client_ = nullptr;  // callbacks of any other client are stale
  bool connected_ = false;
  bool stopping_ = false;
  Clock::time_point unconnectedSince_;
  std::map<std::string, MqttMessage> waiting_;   // topic: its newest message not yet sent
  std::map<std::string, MqttMessage> retained_;  // topic: its newest retained message
  std::vector<Event> events_;
  std::string lastProblem_;
};

}  // namespace fw
