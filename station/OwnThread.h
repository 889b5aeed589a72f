#pragma once
// What is bound to the thread that made it, as a window's widgets and its sound are to its event loop. A
// call from any other thread stops the program at once and names the call, where a widget touched off its
// thread would fail at random much later.

#include <thread>

namespace fw {

class OwnThread {
 public:
  OwnThread() : owner_(std::this_thread::get_id()) {}

  // Returns on the owner's thread; elsewhere reports "`kind` `name` was called off its thread" and aborts.
  void Require(const char* kind, const char* name) const;

 private:
  const std::thread::id owner_;
};

}  // namespace fw
