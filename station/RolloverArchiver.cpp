/*
 * Packs full logs one at a time on a worker thread that the first Add starts. Add queues a job;
 * Work packs the front one with the mutex released, files an Outcome, removes the job and posts
 * Tell to the pump, which hands the outcomes to the callback. A job stays at the front of jobs_
 * until its pack has ended, so an empty queue means nothing is running, and Finish and Drop wait
 * for exactly that. mutex_ guards jobs_, outcomes_ and stopping_; changed_ signals both new and
 * finished work.
 */
#include "station/RolloverArchiver.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "log/LogArchive.h"
#include "log/LogFileHeader.h"

namespace fw {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHandOverMark = ".~full";

bool Digits(std::string_view text, bool hex = false) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [hex](char c) {
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
  });
}

// The name of the log a handed-over file belongs to; empty for a file of another kind.
std::string HandedOverFrom(const std::string& name) {
  // The last mark counts: t.log.~full12 gives t.log, while .~full12 alone, t.log.~full and
  // t.log.~full1x give an empty name.
  const size_t mark = name.rfind(kHandOverMark);
  if (mark == std::string::npos || mark == 0) return {};
  return Digits(std::string_view(name).substr(mark + kHandOverMark.size())) ? name.substr(0, mark)
                                                                            : std::string();
}

// NAME.a001.~0123abcd: an archive whose pack a killed run left half written.
bool IsTornArchive(const std::string& name) {
  const size_t suffix = name.rfind(".~");
  // The ten characters are .~ and eight hex digits; a finished NAME.a001 has no such ending and
  // stays.
  if (suffix == std::string::npos || name.size() - suffix != 10) return false;
  const size_t number = name.rfind(".a", suffix);
  return number != std::string::npos && Digits(std::string_view(name).substr(suffix + 2), true) &&
         Digits(std::string_view(name).substr(number + 2, suffix - number - 2));
}

}  // namespace

RolloverArchiver::RolloverArchiver(EventPump& pump, Done done) : pump_(pump), done_(std::move(done)) {}

// Without the Drop first, the worker would pack the whole queue before it heeded stopping_. The
// join keeps it from outliving the members it uses.
RolloverArchiver::~RolloverArchiver() {
  Drop();
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void RolloverArchiver::Add(const std::string& handedOver, const std::string& logFile, TCompressionLevel level,
                           int32_t records) {
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back({handedOver, logFile, level, records});
  }
  changed_.notify_all();
  // Tested and started outside the mutex, so Add must be called from one thread only.
  if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
}

void RolloverArchiver::Finish(const std::function<bool()>& givenUp) {
  std::unique_lock lock(mutex_);
  while (!jobs_.empty()) {
    // Asked with mutex_ held, so it must not call back into this object.
    if (givenUp && givenUp()) {
      lock.unlock();
      Drop();
      lock.lock();
      break;
    }
    changed_.wait_for(lock, std::chrono::milliseconds(50));
  }
  lock.unlock();
  Tell();
}

void RolloverArchiver::Abandon() {
  Drop();
  Tell();
}

void RolloverArchiver::Drop() {
  std::unique_lock lock(mutex_);
  if (jobs_.empty()) return;
  abandoning_ = true;
  // The front job is left for the worker to pop, whether its pack is cancelled or ends first.
  jobs_.erase(jobs_.begin() + 1, jobs_.end());
  changed_.wait(lock, [this] { return jobs_.empty(); });
  abandoning_ = false;
}

void RolloverArchiver::AddLeftovers(const std::string& folder, TCompressionLevel level) {
  // Both scans end before the first Add, because from then on the worker deletes logs and writes
  // archives in these folders.
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (!HandedOverFrom(it->path().filename().string()).empty()) found.push_back(it->path());
  // The station's lock keeps every other pack out of its folder while it starts.
  for (fs::directory_iterator it(fs::path(folder) / "Archive", ec), end; !ec && it != end; it.increment(ec))
    if (IsTornArchive(it->path().filename().string())) fs::remove(it->path(), ec);
  // In the order they were handed over: by log, then by number (.~full2 before .~full10).
  auto order = [](const fs::path& path) {
    const std::string name = path.filename().string();
    const std::string log = HandedOverFrom(name);
    uint64_t number = UINT64_MAX;  // beyond 64 bits: last
    // On overflow from_chars leaves number as it was. In t.log.~full12 the digits start at 5 + 6 =
    // 11.
    std::from_chars(name.data() + log.size() + kHandOverMark.size(), name.data() + name.size(), number);
    return std::pair(log, number);
  };
  // Each job takes the first free archive number when its turn comes, so this order also numbers
  // the archives.
  std::sort(found.begin(), found.end(),
            [&](const fs::path& a, const fs::path& b) { return order(a) < order(b); });
  for (const fs::path& path : found) {
    const std::optional<TLogHeader> header =
        ReadLogHeader(FileHandle(path.string(), FileHandle::Access::Read));
    Add(path.string(), (path.parent_path() / HandedOverFrom(path.filename().string())).string(), level,
        header ? header->RecordCount : 0);
  }
}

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
  // With .a001 and .a002 present this ends at .a003; with only .a001 and .a003 it fills the gap at
  // .a002.
  for (int n = 1; fs::exists(name, ec); ++n)
    name = named(n);
  return name;
}

std::string RolloverArchiver::HandOverName(const std::string& logFile) {
  std::error_code ec;
  std::string name;
  for (int n = 1; name.empty() || fs::exists(name, ec); ++n)
    name = logFile + std::string(kHandOverMark) + std::to_string(n);
  return name;
}

void RolloverArchiver::Work() {
  // Packing may take seconds of both cores; the window and the measuring come first.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
  TBackupFile backup;
  MakeLogArchiver(backup);
  backup.OnProgress = [this](TObject*, const std::string&, int, int, bool& cancel) {
    if (abandoning_) cancel = true;
  };
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    const Job job = jobs_.front();
    lock.unlock();
    // Named only now: the archives handed over before exist by then.
    const std::string archive = ArchiveName(job.logFile);
    const int code = PackLogArchive(backup, {job.handedOver}, archive, job.level, job.records);
    std::error_code ec;
    // A log that could not be packed keeps its records where the next start finds them.
    if (code == 0) fs::remove(job.handedOver, ec);
    lock.lock();
    // An abandoned pack is no failure: its log is packed at the next start.
    if (code != kBfCancelled)
      outcomes_.push_back({archive, code, code == 0 ? std::string() : job.handedOver});
    // Popped under the same lock that filed the outcome, so whoever sees the queue empty also
    // finds the outcome ready for Tell.
    jobs_.pop_front();
    changed_.notify_all();
    // The check runs on the pump's thread, so it protects Tell only if this object is also
    // destroyed on that thread.
    pump_.Post([this, alive = std::weak_ptr<int>(alive_)] {
      if (!alive.expired()) Tell();
    });
  }
}

void RolloverArchiver::Tell() {
  std::vector<Outcome> due;
  {
    const std::lock_guard lock(mutex_);
    // Taken out under the lock, so each outcome is told once and done_ runs unlocked, free to call
    // Add.
    due.swap(outcomes_);
  }
  for (const Outcome& outcome : due)
    done_(outcome);
}

}  // namespace fw
