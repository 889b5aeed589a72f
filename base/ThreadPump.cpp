#include "base/ThreadPump.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <utility>

namespace fw {

ThreadPump::ThreadPump() : thread_([this] { Serve(); }) {}

ThreadPump::~ThreadPump() {
  if (thread_.joinable()) Finish([] {});
}

void ThreadPump::Finish(std::function<void()> last) {
  {
    const std::lock_guard lock(mutex_);
    last_ = std::move(last);
  }
  posted_.notify_all();
  thread_.join();
}

void ThreadPump::Serve() {
  std::function<void()> last;
  for (;;) {
    RunPosted();
    std::unique_lock lock(mutex_);
    posted_.wait(lock, [&] { return last_ || !tasks_.empty(); });
    if (!tasks_.empty()) continue;
    // What was posted before `last` has run; what comes from now on is dropped.
    stopping_ = true;
    last.swap(last_);
    break;
  }
  last();
}

void ThreadPump::RunPosted(bool onlyCalls) {
  std::deque<Task> due;
  {
    const std::lock_guard lock(mutex_);
    if (!onlyCalls) {
      due.swap(tasks_);
    } else {
      const auto posts =
          std::stable_partition(tasks_.begin(), tasks_.end(), [](const Task& task) { return task.call; });
      due.assign(std::make_move_iterator(tasks_.begin()), std::make_move_iterator(posts));
      tasks_.erase(tasks_.begin(), posts);
    }
  }
  for (Task& task : due)
    task.work();
}

void ThreadPump::Yield() {
  if (EventPump* lender = lender_.load(); lender && !OnThread()) return lender->Yield();
  RunPosted();
}

void ThreadPump::Wait(uint32_t ms) {
  if (EventPump* lender = lender_.load(); lender && !OnThread()) return lender->Wait(ms);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    RunPosted();
    std::unique_lock lock(mutex_);
    if (!posted_.wait_until(lock, until, [&] { return !tasks_.empty(); })) return;
  }
}

void ThreadPump::Add(Task task) {
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) return;
    tasks_.push_back(std::move(task));
  }
  posted_.notify_all();
}

void ThreadPump::Post(std::function<void()> task) {
  Add({std::move(task)});
}

void ThreadPump::Call(const std::function<void()>& task) {
  if (OnThread()) return task();
  std::promise<void> done;
  Add({[&] {
         task();
         done.set_value();
       },
       true});
  done.get_future().wait();
}

void ThreadPump::Park(EventPump& lender, const std::function<void()>& handOver) {
  {
    const std::lock_guard lock(mutex_);
    if (lendsEnded_) return;
    released_ = false;
  }
  lender_ = &lender;
  handOver();
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      posted_.wait(lock, [&] {
        return released_ ||
               std::any_of(tasks_.begin(), tasks_.end(), [](const Task& task) { return task.call; });
      });
      if (released_) break;
    }
    RunPosted(true);
  }
  lender_ = nullptr;
}

void ThreadPump::Release() {
  {
    const std::lock_guard lock(mutex_);
    released_ = true;
  }
  posted_.notify_all();
}

void ThreadPump::EndLends() {
  {
    const std::lock_guard lock(mutex_);
    lendsEnded_ = true;
    released_ = true;
  }
  posted_.notify_all();
}

}  // namespace fw
