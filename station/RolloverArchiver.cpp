/*
 * Runs a queue of packing jobs on one worker thread and carries the results back to the station's
 * thread. Add queues a job and starts the worker if there is none; the worker packs the first job
 * with the lock released, then records the outcome and posts a task that delivers it. Finish waits
 * for the queue to empty and delivers directly. The mutex guards the jobs, the outcomes and the
 * stop flag, and one condition variable signals every change to them.
 */
#include "station/RolloverArchiver.h"

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "log/LogArchive.h"

namespace fw {

namespace fs = std::filesystem;

RolloverArchiver::RolloverArchiver(EventPump& pump, Done done) : pump_(pump), done_(std::move(done)) {}

RolloverArchiver::~RolloverArchiver() {
  {
    std::unique_lock lock(mutex_);
    // The worker must still be running here, as only it empties the queue.
    changed_.wait(lock, [this] { return jobs_.empty(); });
    stopping_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void RolloverArchiver::Add(const std::string& copy, const std::string& logFile, TCompressionLevel level,
                           int32_t records) {
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back({copy, logFile, level, records});
  }
  changed_.notify_all();
  // The thread handle is used outside the lock, so calls to Add must not overlap.
  if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
}

void RolloverArchiver::Finish() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return jobs_.empty(); });
  }
  // The tasks already posted for these outcomes later find the list empty and tell nothing twice.
  Tell();
}

bool RolloverArchiver::Holds(const std::string& file) const {
  const fs::path wanted = fs::path(file).lexically_normal();
  const std::lock_guard lock(mutex_);
  for (const Job& job : jobs_)
    if (fs::path(job.copy).lexically_normal() == wanted) return true;
  return false;
}

// Numbers are padded to three digits and grow beyond that: 7 gives .a007 and 1000 gives .a1000.
std::string RolloverArchiver::ArchiveName(const std::string& logFile) {
  const fs::path log(logFile);
  const fs::path folder = log.parent_path() / "Archive";
  auto named = [&](int n) {
    const std::string digits = std::to_string(n);
    return (folder / (log.stem().string() + ".a" +
                      std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits))
        .string();
  };
  std::error_code ec;
  std::string name = named(1);
  for (int n = 1; fs::exists(name, ec); ++n)
    name = named(n);
  return name;
}

void RolloverArchiver::Work() {
  // Packing may take seconds of both cores; the window and the measuring come first.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
  TBackupFile backup;
  MakeLogArchiver(backup);
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    // Jobs still queued are packed even when stopping; the worker leaves only with nothing left.
    if (jobs_.empty()) return;
    // The job is copied but stays at the front while it is packed, so Holds still reports its file
    // and Finish still waits.
    const Job job = jobs_.front();
    lock.unlock();
    // Named only now: the archives handed over before exist by then.
    const std::string archive = ArchiveName(job.logFile);
    const int code = PackLogArchive(backup, {job.copy}, archive, job.level, job.records);
    std::error_code ec;
    fs::remove(job.copy, ec);
    lock.lock();
    // The outcome is stored before the job is popped, under the same lock, so whoever sees an
    // empty queue also sees every outcome.
    outcomes_.push_back({archive, code});
    jobs_.pop_front();
    changed_.notify_all();
    pump_.Post([this, alive = std::weak_ptr<int>(alive_)] {
      if (!alive.expired()) Tell();
    });
  }
}

void RolloverArchiver::Tell() {
  std::vector<Outcome> due;
  {
    const std::lock_guard lock(mutex_);
    // The list is taken under the lock and told outside it, so the callback may call Add or Holds
    // without a deadlock.
    due.swap(outcomes_);
  }
  for (const Outcome& outcome : due)
    done_(outcome);
}

}  // namespace fw
