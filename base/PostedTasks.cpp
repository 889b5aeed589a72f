#include "base/PostedTasks.h"

#include <utility>

namespace fw {

void PostedTasks::Add(std::function<void()> task) {
  const std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
}

void PostedTasks::RunAll() {
  std::vector<std::function<void()>> due;
  {
    const std::lock_guard lock(mutex_);
    due.swap(tasks_);
  }
  for (auto& task : due)
    task();
}

}  // namespace fw
