#pragma once
// The copies the log hands over at its size limit, packed into the log's archive folder one after another
// on a thread of their own, so that the measuring and the window go on meanwhile. A copy is removed once
// packed; how each went is told on the station's thread.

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
    int code = 0;  // 0 or the archive's error code
  };
  using Done = std::function<void(const Outcome&)>;

  // `done` runs through `pump`, on its thread.
  RolloverArchiver(EventPump& pump, Done done);
  RolloverArchiver(const RolloverArchiver&) = delete;
  RolloverArchiver& operator=(const RolloverArchiver&) = delete;
  // Packs what was handed over first; what Finish has not told by then is told to nobody, since the owner
  // is going.
  ~RolloverArchiver();

  // `copy` of `logFile` goes into the log's first free archive name at `level`, `records` in its header.
  void Add(const std::string& copy, const std::string& logFile, TCompressionLevel level, int32_t records);
  // Returns once everything handed over is packed and told.
  void Finish();
  // Whether `file` is a copy still waiting or being packed.
  bool Holds(const std::string& file) const;

  // The first free archive name of a log file: LOG/Archive/NAME.a001, .a002 ... .a099, .a100 and on.
  static std::string ArchiveName(const std::string& logFile);

 private:
  struct Job {
    std::string copy;
    std::string logFile;
    TCompressionLevel level;
    int32_t records;
  };
  void Work();
  void Tell();

  EventPump& pump_;
  Done done_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;  // the first is being packed
  std::vector<Outcome> outcomes_;
  bool stopping_ = false;
  // A task posted to the pump finds it expired once this object is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>();
  std::thread worker_;  // started by the first copy
};

}  // namespace fw
