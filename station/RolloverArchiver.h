#pragma once
// The full logs handed over at the size limit, packed into the log's archive folder one after another on a
// thread of their own, so that the measuring and the window go on meanwhile. A handed-over log waits beside
// the log under a name of its own until it is packed, then goes; one whose pack failed, or that a killed
// run left, stays there for the next start to pack. How each went is told on the station's thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/EventPump.h"
#include "log/backup.h"

namespace fw {

class RolloverArchiver {
 public:
  struct Outcome {
    std::string archive;
    int code = 0;      // 0 or the archive's error code
    std::string kept;  // after a failure: the handed-over log, still in its place
  };
  using Done = std::function<void(const Outcome&)>;

  // `done` runs through `pump`, on its thread.
  RolloverArchiver(EventPump& pump, Done done);
  RolloverArchiver(const RolloverArchiver&) = delete;
  RolloverArchiver& operator=(const RolloverArchiver&) = delete;
  // Abandons what is left, as Abandon does, without telling anyone: the owner is going.
  ~RolloverArchiver();

  // `handedOver` of `logFile` goes into the log's first free archive name at `level`, `records` in its
  // header.
  void Add(const std::string& handedOver, const std::string& logFile, TCompressionLevel level,
           int32_t records);
  // Every handed-over log in `folder` that is still unpacked, as a killed run or a failed pack left it; the
  // half-written archive of a killed pack is removed.
  void AddLeftovers(const std::string& folder, TCompressionLevel level);
  // Returns once everything handed over is packed and told, or abandons what is left, as Abandon does, once
  // `givenUp` says so; it is asked every 50 ms.
  void Finish(const std::function<bool()>& givenUp = {});
  // The close: the pack running stops after its current piece, the handed-over logs not yet packed stay
  // where they are for the next start, and the packs that ended are told.
  void Abandon();

  // The first free archive name of a log file: LOG/Archive/NAME.a001, .a002 ... .a099, .a100 and on.
  static std::string ArchiveName(const std::string& logFile);
  // The first free name beside a log for the log handed over: NAME.~full1, NAME.~full2 and on.
  static std::string HandOverName(const std::string& logFile);

 private:
  struct Job {
    std::string handedOver;
    std::string logFile;
    TCompressionLevel level;
    int32_t records;
  };
  void Work();
  void Tell();
  // Empties the queue; the pack running stops soon after.
  void Drop();

  EventPump& pump_;
  Done done_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;  // the first is being packed
  std::vector<Outcome> outcomes_;
  bool stopping_ = false;
  std::atomic<bool> abandoning_ = false;
  // A task posted to the pump finds it expired once this object is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>();
  std::thread worker_;  // started by the first copy
};

}  // namespace fw
