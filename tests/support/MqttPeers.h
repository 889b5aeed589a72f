#pragma once
// The peers of the publishing tests: a mosquitto broker of the test's own, a client that takes every
// message, a port that accepts and drops connections as a proxy before a stopped container does, and
// Python's JSON reader as the independent judge of payloads.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct mosquitto;

namespace fw::test {

inline constexpr const char* kMosquitto = "/usr/sbin/mosquitto";

// Polls `done` until it holds or `limit` has passed.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

// A mosquitto broker on 127.0.0.1 with the listener lines it is given, started at once unless asked not to.
class Broker {
 public:
  Broker(const std::filesystem::path& folder, std::string listenerLines, bool startNow = true);
  ~Broker();
  void Start();
  void Stop();
  const int port;

 private:
  std::filesystem::path folder_;
  std::string lines_;
  int pid_ = -1;
};

// Accepts every connection on `port` and closes it a moment later, until destroyed.
class DroppingPort {
 public:
  explicit DroppingPort(int port);
  ~DroppingPort();
  int Accepted() const { return accepted_; }

 private:
  int socket_ = -1;
  std::atomic<int> accepted_ = 0;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

// A client that takes every message on the broker, retained ones included.
class Listener {
 public:
  struct Message {
    std::string topic, payload;
    bool retain;
    std::chrono::steady_clock::time_point arrived;
  };
  explicit Listener(int port, const std::string& caFile = {});
  ~Listener();
  // Waits until the broker has confirmed the subscription: from then on nothing published is missed.
  bool Ready();
  std::vector<Message> Messages();
  // The messages on `topic`, oldest first.
  std::vector<Message> On(const std::string& topic);
  bool Saw(const std::string& topic, const std::string& payloadPart);
  // The newest payload on `topic`, empty when none came.
  std::string Last(const std::string& topic);

 private:
  mosquitto* client_ = nullptr;
  std::atomic<bool> subscribed_ = false;
  std::mutex mutex_;
  std::vector<Message> messages_;
};

// Each document read by Python's json module and written back with sorted keys and no spaces, or
// "invalid: REASON".
std::vector<std::string> JsonReadBack(const std::vector<std::string>& documents);

}  // namespace fw::test
