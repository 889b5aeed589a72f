#pragma once
// The station's connection to a message broker (libmosquitto): it connects and reconnects in the
// background with a growing delay, and Publish never waits for the network. While the broker is away the
// newest message of each topic waits and older ones are dropped; every (re)connection sends the waiting
// ones and again the retained ones, which a restarted broker may have lost.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/core/MqttMessages.h"

struct mosquitto;

namespace fw {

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
  bool Start(const std::string& host, int port, const std::string& user, const std::string& password,
             const std::string& caFile, bool tls, const MqttMessage& will, std::string& error);
  // Sends `goodbye` (if connected), disconnects and waits for the network thread.
  void Stop(const MqttMessage& goodbye);
  void Publish(const MqttMessage& message);
  // What happened to the connection since the last call, each distinct problem once.
  std::vector<Event> TakeEvents();
  bool Connected() const;

 private:
  static void OnConnect(mosquitto*, void* self, int code);
  static void OnDisconnect(mosquitto*, void* self, int code);
  static void OnLog(mosquitto*, void* self, int level, const char* text);
  void Send(const MqttMessage& message);
  void Note(Change change, const std::string& detail);

  mosquitto* client_ = nullptr;
  mutable std::mutex mutex_;
  bool connected_ = false;
  std::map<std::string, MqttMessage> waiting_;   // topic: its newest message not yet sent
  std::map<std::string, MqttMessage> retained_;  // topic: its newest retained message
  std::vector<Event> events_;
  std::string lastProblem_;
};

}  // namespace fw
