#pragma once
// Threads kept for a run of short rounds of work on every core, such as the batches of a restore. Starting
// a thread per round costs each round the thread's start and the wake of an idle core, which on a virtual
// machine came to a third of a 1 MB batch. Between rounds the crew spins a moment before it sleeps, so a
// round that follows at once finds it awake.

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace fw {

class WorkCrew {
 public:
  explicit WorkCrew(int cores);
  ~WorkCrew();
  WorkCrew(const WorkCrew&) = delete;
  WorkCrew& operator=(const WorkCrew&) = delete;

  int Cores() const { return static_cast<int>(failures_.size()); }
  // Runs work(core) for every core in 0..Cores()-1 at once, the caller's thread taking core 0, and returns
  // when all have ended; the first exception is rethrown then.
  void Run(const std::function<void(int)>& work);

 private:
  void Serve(int core);
  void Guarded(int core);

  const std::function<void(int)>* work_ = nullptr;
  std::vector<std::exception_ptr> failures_;
  std::atomic<uint64_t> round_ = 0;
  std::atomic<int> busy_ = 0;
  bool stopping_ = false;  // written before the round that tells the crew to end
  std::vector<std::jthread> crew_;
};

}  // namespace fw
