#pragma once
// A thread of its own and its event pump: what is posted runs there in order, when the thread is idle or at
// the yields and waits of the work it runs, so a long run of work still takes requests between its steps.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "base/EventPump.h"

namespace fw {

class ThreadPump : public EventPump {
 public:
  ThreadPump();
  ThreadPump(const ThreadPump&) = delete;
  ThreadPump& operator=(const ThreadPump&) = delete;
  // Ends the thread as Finish does, with nothing last.
  ~ThreadPump() override;

  void Yield() override;
  void Wait(uint32_t ms) override;
  uint64_t TickCount() override { return SteadyMilliseconds(); }
  void Post(std::function<void()> task) override;

  // Runs `task` on the thread and returns once it has run; on the thread itself, at once.
  void Call(const std::function<void()>& task);
  // On the thread: it stands still until Release, and meanwhile another thread does its work, yielding and
  // waiting through `lender` (a window lends its loop to a dialog that works the thread's parts). `handOver`
  // runs once the lend holds, to tell the other thread. What is posted meanwhile waits for the Release; a
  // Call meanwhile runs, as its caller stands still too.
  void Park(EventPump& lender, const std::function<void()>& handOver);
  void Release();
  // Runs `last` once the work under way has returned (never inside one of its yields or waits, so the work's
  // own objects may go), after what was posted before; then the thread ends, and what is posted later is
  // dropped. Returns once it has ended.
  void Finish(std::function<void()> last);
  // No lend from now on: a park ends, and a later one returns at once. For the owner going down.
  void EndLends();

 private:
  struct Task {
    std::function<void()> work;
    bool call = false;  // its poster waits for it
  };

  bool OnThread() const { return std::this_thread::get_id() == thread_.get_id(); }
  void Add(Task task);
  // Runs what has been posted so far, or only its calls.
  void RunPosted(bool onlyCalls = false);
  void Serve();

  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<Task> tasks_;
  bool stopping_ = false;  // posted work is dropped
  bool released_ = false;
  bool lendsEnded_ = false;
  std::function<void()> last_;
  std::atomic<EventPump*> lender_{nullptr};
  std::thread thread_;
};

}  // namespace fw
