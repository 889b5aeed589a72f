#pragma once
// Work handed to a thread from others: any thread adds, the owner runs what has come when it looks.

#include <functional>
#include <mutex>
#include <vector>

namespace fw {

class PostedTasks {
 public:
  void Add(std::function<void()> task);
  // On the owner's thread, in the order they came; a task added meanwhile waits for the next call.
  void RunAll();

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> tasks_;
};

}  // namespace fw
