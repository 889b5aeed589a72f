#pragma once
// The station as an owserver: OWFS clients (owdir, owread, owhttpd, Home Assistant's 1-Wire integration)
// connect over TCP and are answered from the latest cycle's snapshot, never from the bus, on a thread of
// the server's own. A client can hold no more than a bounded request and a bounded number of connections,
// and one that stalls is dropped after a while, so none can hold up the station or the other clients.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "station/OwServerSettings.h"
#include "station/OwSnapshot.h"

namespace fw {

class StationTexts;

class OwServer {
 public:
  // `journal(event, extra)` records what became of the server, `status(text)` shows a failure.
  OwServer(const StationTexts& texts, std::function<void(const std::string&, const std::string&)> journal,
           std::function<void(const std::string&)> status);
  ~OwServer();
  OwServer(const OwServer&) = delete;
  OwServer& operator=(const OwServer&) = delete;

  // Listens as the keys say, or stops when they say so; a server listening elsewhere moves.
  void Configure(const OwServerKeys& keys);
  void Stop();
  bool Running() const { return thread_.joinable(); }

  // What the clients get from now on; any thread may call it.
  void Serve(OwSnapshot snapshot);

 private:
  struct Connection;
  bool Listen(const OwServerKeys& keys, std::string& error);
  void Run();
  std::shared_ptr<const OwSnapshot> Snapshot() const;
  // `mayPersist`: few enough connections are open to let a client keep its own.
  void Receive(Connection& connection, bool mayPersist);
  void Answer(Connection& connection, bool mayPersist);
  void Send(Connection& connection);
  void Accept(std::vector<Connection>& connections);

  const StationTexts& texts_;
  std::function<void(const std::string&, const std::string&)> journal_;
  std::function<void(const std::string&)> status_;
  OwServerKeys keys_;
  int listener_ = -1;
  int wake_ = -1;  // an eventfd that ends the thread's wait
  std::thread thread_;
  mutable std::mutex snapshotLock_;
  std::shared_ptr<const OwSnapshot> snapshot_;
};

}  // namespace fw
